#pragma once
// The zoom window: a freely sized magnifier of the scene around the mouse.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/ImageControl.h"

namespace quillon {

class TQuillonForm;

class TZoomForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TZoomForm(TQuillonForm* mainForm);

    TImage* Image1 = nullptr;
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

    // Copies the scene around (x, y), enlarged, into Image1.
    void Magnify(int x, int y);
    void FormShow();
    void FormHide();
    void FormResize();
    void SaveINI();
    void NClick(QAction* item);
    void W1Click();
    void Close1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TQuillonForm* mainForm_;
};

}  // namespace quillon
