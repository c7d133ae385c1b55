#pragma once
// A main window started in a temporary program folder, with scripted dialogs.
#include <functional>
#include <memory>
#include <string>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon::test {

// Runs the event loop until the condition holds or the time runs out.
bool Eventually(const std::function<bool()>& condition, int milliseconds = 5000);
// Makes the window the active one, as a click on it would, so that its keys reach it.
void Activate(QWidget& window);
// The pixels whose colours differ; -1 for pictures of different sizes.
int Differences(const Bitmap& a, const Bitmap& b);

class FormFixture {
public:
    FormFixture() : dialogs(std::make_shared<ScriptedDialogs>()) {}
    ~FormFixture() { Close(); }

    std::string ExePath() const { return dir / "quillon"; }
    std::string IniPath() const { return dir / "quillon.ini"; }

    // Starts the program as main() does: the main window, then the hidden zoom window.
    TQuillonForm& Start();
    // Closes the main window as the user would, and forgets it.
    void Close();

    TempDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TQuillonForm> form;
    std::unique_ptr<TZoomForm> zoom;
};

// The one message shown when the settings file could not be written: the file, and why.
void ExpectSettingsUnwritable(const FormFixture& f);

}  // namespace quillon::test
