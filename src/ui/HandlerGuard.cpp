/*
 * Runs an event handler and turns whatever it throws into a message, so that the exception ends
 * here.
 */
#include "ui/HandlerGuard.h"

#include <exception>
#include <string>

#include "platform/CodePage.h"

namespace quillon {

void ShowCurrentException(Dialogs* dialogs) {
    std::string text;
    try {
        // Rethrows the exception in hand to find its type; with none being handled this would call
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error";
    }
    if (dialogs) {
        // Exception texts are plain UTF-8 (they may name file-system paths).
        dialogs->ShowMessage(Utf8ToCp932(text));
    }
}

void GuardHandler(Dialogs* dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException(dialogs);
    }
}

}  // namespace quillon
