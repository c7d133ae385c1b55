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
    enum class Kind { Message, Confirm, Input, Folder, Picture, OpenFile, SaveFile, File, Choice };

    struct Shown {
        Kind kind;
        std::string text;    // message, question, input prompt, folder title, picture filter
                             // (UTF-8) or the path of a file opened
        std::string detail;  // input caption and initial text, the preselected folder, the
                             // picture or file dialog's title (and "\n" and its folder), or a
                             // choice's items, one a line
    };

    // A queued answer to a question: Yes or No, or the question closed.
    struct Reply {
        Reply(bool yes) : Given(yes ? Answer::Yes : Answer::No) {}  // NOLINT: a Yes or No
        Reply(Answer given) : Given(given) {}                       // NOLINT: any answer
        Answer Given;
    };

    void ShowMessage(const AnsiString& text) override;
    Answer Confirm(const AnsiString& text) override;
    std::optional<AnsiString> InputBox(const AnsiString& caption, const AnsiString& prompt,
                                       const AnsiString& initial) override;
    std::optional<std::string> BrowseFolder(const AnsiString& title,
                                            const std::string& preselect) override;
    std::optional<std::string> OpenPicture(const AnsiString& title,
                                           const AnsiString& filter) override;
    // Records the title (text) and the suggested path (detail).
    std::optional<std::string> SaveFile(const AnsiString& title, const AnsiString& filter,
                                        const std::string& suggested) override;
    std::optional<std::string> OpenFile(const AnsiString& title, const AnsiString& filter,
                                        const std::string& folder) override;
    std::optional<int> ChooseOne(const AnsiString& prompt,
                                 const std::vector<std::string>& items) override;
    // Records the path and answers at once with OpenSucceeds; launches nothing.
    void OpenWithDesktop(const std::string& path, std::function<void(bool)> done) override;

    // Answers, used in order. Without a queued answer a question gets No and every
    // other dialog is cancelled.
    std::deque<Reply> ConfirmAnswers;
    std::deque<std::optional<AnsiString>> InputAnswers;
    std::deque<std::optional<std::string>> FolderAnswers;
    std::deque<std::optional<std::string>> PictureAnswers;
    std::deque<std::optional<std::string>> SaveAnswers;
    std::deque<std::optional<std::string>> FileAnswers;
    std::deque<std::optional<int>> ChoiceAnswers;
    bool OpenSucceeds = true;

    // Runs while a message or question is open, as the event loop of a real one would run
    // timers and file notifications then.
    std::function<void(const Shown&)> WhileOpen;

    std::vector<Shown> History;
    // The texts of the shown dialogs of one kind, in order.
    std::vector<std::string> Texts(Kind kind) const;
};

}  // namespace quillon
