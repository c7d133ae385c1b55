/*
 * Builds the zoom window, a top-level form with one picture control and a menu bar, and leads its
 * menu actions and its show, hide and resize events to the form's own handlers. Each of these
 * calls runs inside GuardHandler. Choosing a factor stores it in ZoomFactor and then calls
 * Magnify, so Magnify finds the new factor already in place; a resize calls Magnify as well.
 */
#include "zoom/ZoomForm.h"

#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/qt/HandlerGuard.h"
#include "shell/QuillonForm.h"

namespace quillon {

namespace {

QString Designed(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TZoomForm::TZoomForm(TQuillonForm* mainForm) : QMainWindow(nullptr), mainForm_(mainForm) {
    setObjectName(QStringLiteral("ZoomForm"));
    setWindowTitle(Designed("（・∀・）ｽﾝｽﾝｽ-ﾝ♪ ( ﾟдﾟ)ﾊｯ!"));
    QFont font(Designed("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    setCentralWidget(Image1);

    MainMenu1 = menuBar();
    // Keeps the menu bar inside the window on platforms with a global one, as its height is added
    // to the window's below.
    MainMenu1->setNativeMenuBar(false);
    O1 = MainMenu1->addMenu(Designed("おぷちょん(&O)"));
    W1 = O1->addAction(Designed("常に最前面(&W)"));
    W1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    W1->setCheckable(true);
    N5 = O1->addSeparator();
    Close1 = O1->addAction(Designed("閉じる(&C)"));
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    struct Factor {
        QAction** member;
        const char* caption;
        int tag;
    };
    const Factor factors[] = {{&N1, "2倍(&2)", 2}, {&N2, "4倍(&4)", 4}, {&N3, "6倍(&6)", 6},
                              {&N4, "8倍(&8)", 8}};
    // The tag travels in the action's data, so one handler serves all the factors: "4倍" carries 4,
    // which NClick reads back into ZoomFactor.
    for (const Factor& f : factors) {
        QAction* item = MainMenu1->addAction(Designed(f.caption));
        item->setData(f.tag);
        *f.member = item;
        connect(item, &QAction::triggered, this,
                [this, item] { GuardHandler([this, item] { NClick(item); }); });
    }
    for (QAction* item : {W1, Close1}) addAction(item);
    connect(W1, &QAction::triggered, this, [this] { GuardHandler([this] { W1Click(); }); });
    connect(Close1, &QAction::triggered, this, [this] { GuardHandler([this] { Close1Click(); }); });

    move(194, 368);
    // A main window's size includes its menu bar, so the bar's height is added to leave 282 pixels
    // for the picture.
    resize(371, 282 + MainMenu1->sizeHint().height());
}

void TZoomForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; only the program's own show runs the handler.
    if (!event->spontaneous()) GuardHandler([this] { FormShow(); });
}

void TZoomForm::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!event->spontaneous()) GuardHandler([this] { FormHide(); });
}

void TZoomForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    GuardHandler([this] { FormResize(); });
}

// The magnifier's behaviour comes with its own change; until then it shows nothing.
void TZoomForm::Magnify(int, int) {}
void TZoomForm::FormShow() {}
void TZoomForm::FormHide() {}
void TZoomForm::FormResize() { Magnify(0, 0); }
void TZoomForm::SaveINI() {}
void TZoomForm::NClick(QAction* item) {
    ZoomFactor = item->data().toInt();
    Magnify(0, 0);
}
void TZoomForm::W1Click() {}
void TZoomForm::Close1Click() { hide(); }

}  // namespace quillon
