#pragma once
// Every modal interaction of the program goes through this seam, so that tests can
// answer from a script and nothing blocks on a real dialog.
#include <optional>
#include <string>

#include "platform/AnsiString.h"

namespace quillon {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message box with OK.
    virtual void ShowMessage(const AnsiString& text) = 0;
    // Yes/No with Yes as default; Escape or closing counts as No. True for Yes.
    virtual bool Confirm(const AnsiString& text) = 0;
    // A one-line input box; nothing on Cancel.
    virtual std::optional<AnsiString> InputBox(const AnsiString& caption, const AnsiString& prompt,
                                               const AnsiString& initial) = 0;
    // A folder chooser; preselect is a file-system path (may be empty or missing).
    // Returns the chosen folder's file-system path without trailing "/", nothing on Cancel.
    virtual std::optional<std::string> BrowseFolder(const AnsiString& title,
                                                    const std::string& preselect) = 0;
    // A picture-open dialog with a filter of the form "Name(*.a,*.b)|*.a;*.b".
    virtual std::optional<std::string> OpenPicture(const AnsiString& filter) = 0;
    // Opens a file (a file-system path) in the desktop's program for its type; false when
    // none could be started.
    virtual bool OpenWithDesktop(const std::string& path) = 0;
};

}  // namespace quillon
