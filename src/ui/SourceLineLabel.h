#pragma once
// The zoom window's line about the pixel under the pointer. Its context menu and Ctrl+C
// (while it has focus) copy it to the clipboard.
#include <QAction>
#include <QLabel>

namespace quillon {

class TSourceLine : public QLabel {
    Q_OBJECT
public:
    explicit TSourceLine(QWidget* parent = nullptr);

    QAction* Copy1 = nullptr;
    void CopyClick();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillon
