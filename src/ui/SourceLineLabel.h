#pragma once
// The zoom window's line about the pixel under the pointer. Its context menu and
// Ctrl+Shift+C, anywhere in its window, copy it to the clipboard: Ctrl+C is the window's
// Close; the main window's Ctrl+Shift+C copies the same line. A line wider than the window
// is shown shortened as FitSourceLine shortens it; text() stays whole. While two skins are
// compared, it holds one line for each.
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
