/*
 * Wraps Qt's event delivery in a catch-all, so an exception from a handler is shown and the event
 * counts as not handled.
 */
#include "shell/Application.h"

#include "platform/qt/HandlerGuard.h"

namespace quillon {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

}  // namespace quillon
