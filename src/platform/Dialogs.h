#pragma once
// Every modal interaction of the program goes through this seam, so that tests can
// answer from a script and nothing blocks on a real dialog.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnsiString.h"

namespace quillon {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // How a question was left: closing it (its title bar's button or Escape) answers
    // neither Yes nor No.
    enum class Answer { Yes, No, Closed };

    // A plain message box with OK.
    virtual void ShowMessage(const AnsiString& text) = 0;
    // Yes/No with Yes as default.
    virtual Answer Confirm(const AnsiString& text) = 0;
    // A one-line input box; nothing on Cancel.
    virtual std::optional<AnsiString> InputBox(const AnsiString& caption, const AnsiString& prompt,
                                               const AnsiString& initial) = 0;
    // A folder chooser; preselect is a file-system path (may be empty or missing).
    // Returns the chosen folder's file-system path without trailing "/", nothing on Cancel.
    virtual std::optional<std::string> BrowseFolder(const AnsiString& title,
                                                    const std::string& preselect) = 0;
    // A picture-open dialog with its title and a filter of the form "Name(*.a,*.b)|*.a;*.b".
    virtual std::optional<std::string> OpenPicture(const AnsiString& title,
                                                   const AnsiString& filter) = 0;
    // A save dialog with its title, a filter as OpenPicture's and a suggested file-system
    // path; asks before replacing a file. Nothing on Cancel.
    virtual std::optional<std::string> SaveFile(const AnsiString& title, const AnsiString& filter,
                                                const std::string& suggested) = 0;
    // A file-open dialog starting in folder (may be empty or missing), with its title and a
    // filter as OpenPicture's. Returns the chosen file's file-system path, nothing on Cancel.
    virtual std::optional<std::string> OpenFile(const AnsiString& title, const AnsiString& filter,
                                                const std::string& folder) = 0;
    // A choice of one of items (UTF-8), the first preselected; its index, nothing on Cancel.
    virtual std::optional<int> ChooseOne(const AnsiString& prompt,
                                         const std::vector<std::string>& items) = 0;
    // Opens a file (a file-system path) in the desktop's program for its type. The desktop
    // answers later: done hears whether the file was opened, once it is known, from the
    // event loop (never after the dialogs' owner is gone).
    virtual void OpenWithDesktop(const std::string& path,
                                 std::function<void(bool opened)> done) = 0;
};

}  // namespace quillon
