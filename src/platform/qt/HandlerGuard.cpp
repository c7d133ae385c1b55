/*
 * Runs a handler and turns whatever it throws into a message shown through the registered dialogs,
 * which are not owned here.
 */
#include "platform/qt/HandlerGuard.h"

#include <exception>
#include <string>

#include "platform/CodePage.h"

namespace quillon {

namespace {
Dialogs* g_dialogs = nullptr;
}

void SetExceptionDialogs(Dialogs* dialogs) { g_dialogs = dialogs; }

void ShowCurrentException() {
    std::string text;
    try {
        // Rethrows the exception in flight to learn its type; with none being handled, this would
        // call std::terminate.
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error";
    }
    if (g_dialogs) {
        // Exception texts are plain UTF-8 (they may name file-system paths).
        g_dialogs->ShowMessage(Utf8ToCp932(text));
    }
}

void GuardHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

}  // namespace quillon
