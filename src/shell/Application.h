#pragma once
#include <QApplication>

namespace quillon {

// Shows what escapes an event handler and lets the program go on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quillon
