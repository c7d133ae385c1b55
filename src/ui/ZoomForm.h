#pragma once
// The zoom window: a freely sized magnifier of the scene around the mouse.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

#include "scene/Magnifier.h"
#include "ui/ImageControl.h"
#include "ui/SourceLineLabel.h"
#include "ui/ZoomHost.h"

namespace quillon {

class TZoomForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TZoomForm(ZoomHost* host);

    TImage* Image1 = nullptr;
    // Below the view: where the pixel at the view's centre came from.
    TSourceLine* SourceLine = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* O1 = nullptr;
    QAction* W1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Close1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;

    int ZoomFactor = 2;

    // Copies the scene around (x, y), enlarged, into Image1, and tells where (x, y) came
    // from; from 4 times on, the part there is outlined.
    void Magnify(int x, int y);
    void FormShow();
    void FormHide();
    void FormResize();
    void SaveINI();
    void NClick(QAction* item);
    void W1Click();
    void Close1Click();
    // Takes the window's texts from a language: text(entry) gives the language's entry.
    void ApplyLanguage(const std::function<QString(int entry)>& text);

    // FormShow runs before the window appears and FormHide after it has gone, whoever
    // shows or hides it (the zoom command, Close1, the close button).
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowSource(int x, int y, const MagnifierView& view);
    // Puts the window into the always-on-top band or takes it out, keeping its place
    // and size.
    void SetStayOnTop(bool on);
    // Top-left corner and size of the window with its frame.
    void SetOuterGeometry(int left, int top, int width, int height);
    void ApplyOuterGeometry();

    ZoomHost* host_;
    // True while a change of window flags hides and shows the window again: that is no
    // show or hide of the user's.
    bool reshowing_ = false;
    // The place and size with frame that the settings asked for at the last show.
    QRect outerGeometry_;
};

}  // namespace quillon
