#pragma once
#include <QApplication>

#include "platform/Dialogs.h"

namespace quillon {

// Shows what escapes an event handler and lets the program go on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Where escaped exceptions are shown: the main window's dialogs while it lives.
    void SetExceptionDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

private:
    Dialogs* dialogs_ = nullptr;
};

}  // namespace quillon
