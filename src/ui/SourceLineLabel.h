#pragma once
// The zoom window's line about the pixel under the pointer. Its context menu and
// Ctrl+Shift+C, anywhere in its window, copy it to the clipboard: Ctrl+C is the window's
// Close. A line wider than the window is shown shortened in the middle of its picture's
// path, keeping the colour at its end; text() stays whole. While two skins are compared,
// it holds one line for each.
#include <QAction>
#include <QLabel>

namespace quillon {

class TSourceLine : public QLabel {
    Q_OBJECT
public:
    explicit TSourceLine(QWidget* parent = nullptr);

    QAction* Copy1 = nullptr;
    void CopyClick();

    // The text as shown in `width` pixels, each line shortened on its own.
    QString ShownText(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon
