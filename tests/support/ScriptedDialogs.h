#pragma once
// Dialogs that answer from a script and record every text shown: used by tests and by
// the program's headless modes, where nobody can answer.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace quillon {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Confirm, Input, Folder, Picture, OpenFile };

    struct Shown {
        Kind kind;
        std::string text;    // message, question, input prompt, folder title, picture filter
                             // (UTF-8) or the path of a file opened
        std::string detail;  // input caption and initial text, or the preselected folder
    };

    void ShowMessage(const AnsiString& text) override;
    bool Confirm(const AnsiString& text) override;
    std::optional<AnsiString> InputBox(const AnsiString& caption, const AnsiString& prompt,
                                       const AnsiString& initial) override;
    std::optional<std::string> BrowseFolder(const AnsiString& title,
                                            const std::string& preselect) override;
    std::optional<std::string> OpenPicture(const AnsiString& filter) override;
    // Records the path; launches nothing.
    bool OpenWithDesktop(const std::string& path) override;

    // Answers, used in order. Without a queued answer a question gets No and every
    // other dialog is cancelled.
    std::deque<bool> ConfirmAnswers;
    std::deque<std::optional<AnsiString>> InputAnswers;
    std::deque<std::optional<std::string>> FolderAnswers;
    std::deque<std::optional<std::string>> PictureAnswers;
    bool OpenSucceeds = true;

    // Runs while a message or question is open, as the event loop of a real one would run
    // timers and file notifications then.
    std::function<void(const Shown&)> WhileOpen;

    std::vector<Shown> History;
    // The texts of the shown dialogs of one kind, in order.
    std::vector<std::string> Texts(Kind kind) const;
};

}  // namespace quillon
