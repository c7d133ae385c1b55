/*
 * Wraps Qt's event delivery so that an exception leaving a handler is shown and the event reported
 * as unhandled.
 */
#include "ui/Application.h"

#include "ui/HandlerGuard.h"

namespace quillon {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException(dialogs_);
        return false;
    }
}

}  // namespace quillon
