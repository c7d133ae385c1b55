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
    // Shows the scene again around the pointer's last place, after the scene changed
    // without the pointer moving (a reload).
    void RefreshFromScene();
    // Whether the window has been shown in this run: until then its place and size are
    // only those it was made with, not the user's.
    bool EverShown() const { return everShown_; }
    void FormShow();
    void FormHide();
    void FormResize();
    void SaveINI();
    void NClick(QAction* item);
    void W1Click();
    void Close1Click();
    // Hides the window as the program ends, storing nothing: the main window's close
    // stores its place and size with its own settings.
    void HideAtExit();
    // Takes the window's texts from a language: text(entry) gives the language's entry.
    void ApplyLanguage(const std::function<QString(int entry)>& text);

    // FormShow runs before the window appears and FormHide after it has gone, whoever
    // shows or hides it (the zoom command, Close1, the close button).
    void setVisible(bool visible) override;

    // The place and size with frame to store: those asked for until the window manager
    // has framed the window, then those it has.
    QRect OuterGeometry() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void ShowSource(int x, int y, const MagnifierView& view);
    // Puts the window into the always-on-top band or takes it out, keeping its place
    // and size.
    void SetStayOnTop(bool on);
    // Top-left corner and size of the window with its frame.
    void SetOuterGeometry(int left, int top, int width, int height);
    void ApplyOuterGeometry();
    // The frame around the window as it stands; none before a window manager framed it.
    QMargins Frame() const;
    // Once the window manager has framed the shown window, puts the frame where it was
    // asked for and shows the view again.
    void TakeFrame();
    void MagnifyAroundPointer();

    ZoomHost* host_;
    // True while the window is hidden or shown again by a change of window flags or by the
    // program's end: that is no show or hide of the user's.
    bool reshowing_ = false;
    // The place and size with frame that the settings asked for at the last show.
    QRect outerGeometry_;
    // On X11 the window manager frames a window some time after it is shown; until then
    // its frame, and so where its contents go, is not known.
    bool awaitingFrame_ = false;
    // The frame last seen, kept for the next show: a hidden window may lose its frame.
    QMargins knownFrame_;
    bool everShown_ = false;
};

}  // namespace quillon
