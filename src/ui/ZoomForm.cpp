#include "ui/ZoomForm.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "scene/Magnifier.h"
#include "session/LanguageTexts.h"
#include "ui/HandlerGuard.h"
#include "ui/WindowBeside.h"

namespace quillon {

namespace {

QString Designed(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr const char* kSection = "Main";
constexpr const char* kZoomWriteError = "iniファイル書き込みエラーだよん";

// Settings written by hand may hold any number; positions beyond this are no place on any
// desktop, and keeping them small keeps Qt's rectangle arithmetic from overflowing.
constexpr int kPositionLimit = 1 << 20;
// Without a screen to measure, the largest outer side accepted.
constexpr int kFallbackSideLimit = 8192;

}  // namespace

TZoomForm::TZoomForm(ZoomHost* host) : QMainWindow(nullptr), host_(host) {
    setObjectName(QStringLiteral("ZoomForm"));
    setWindowTitle(Designed("（・∀・）ｽﾝｽﾝｽ-ﾝ♪ ( ﾟдﾟ)ﾊｯ!"));
    QFont font(Designed("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    // Only the main window's close ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Image1 = new TImage(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    column->addWidget(Image1, 1);
    SourceLine = new TSourceLine(client);
    column->addWidget(SourceLine);
    setCentralWidget(client);

    MainMenu1 = menuBar();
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
    const Factor factors[] = {
        {&N1, "2倍(&2)", 2}, {&N2, "4倍(&4)", 4}, {&N3, "6倍(&6)", 6}, {&N4, "8倍(&8)", 8}};
    for (const Factor& f : factors) {
        QAction* item = MainMenu1->addAction(Designed(f.caption));
        item->setData(f.tag);
        *f.member = item;
        connect(item, &QAction::triggered, this,
                [this, item] { host_->Guard([this, item] { NClick(item); }); });
    }
    for (QAction* item : {W1, Close1}) addAction(item);
    connect(W1, &QAction::triggered, this, [this] { host_->Guard([this] { W1Click(); }); });
    connect(Close1, &QAction::triggered, this, [this] { host_->Guard([this] { Close1Click(); }); });

    move(194, 368);
    resize(371, 282 + MainMenu1->sizeHint().height());
}

void TZoomForm::setVisible(bool visible) {
    const bool userChange = !reshowing_ && visible != isVisible();
    if (userChange && visible) host_->Guard([this] { FormShow(); });
    QMainWindow::setVisible(visible);
    if (userChange && visible) {
        everShown_ = true;
        // The frame's size may first be known now that the window is on screen.
        if (outerGeometry_.isValid()) ApplyOuterGeometry();
        awaitingFrame_ =
            QGuiApplication::platformName() == QLatin1String("xcb") && Frame().isNull();
        // The view shows at once, not at the first move of the pointer.
        host_->Guard([this] { MagnifyAroundPointer(); });
    }
    if (userChange && !visible) {
        host_->Guard([this] { FormHide(); });
        awaitingFrame_ = false;
    }
}

void TZoomForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    host_->Guard([this] { FormResize(); });
    TakeFrame();
}

void TZoomForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    TakeFrame();
}

QMargins TZoomForm::Frame() const {
    const QRect outer = frameGeometry(), inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void TZoomForm::TakeFrame() {
    if (!awaitingFrame_ || !isVisible() || Frame().isNull()) return;
    awaitingFrame_ = false;
    knownFrame_ = Frame();
    host_->Guard([this] {
        if (outerGeometry_.isValid()) ApplyOuterGeometry();
        MagnifyAroundPointer();
    });
}

QRect TZoomForm::OuterGeometry() const { return awaitingFrame_ ? outerGeometry_ : frameGeometry(); }

void TZoomForm::RefreshFromScene() {
    if (isVisible()) MagnifyAroundPointer();
}

void TZoomForm::MagnifyAroundPointer() {
    const QPoint centre = host_->ZoomCentre();
    Magnify(centre.x(), centre.y());
}

void TZoomForm::FormShow() {
    const ProfileFile ini(host_->SettingsPath());
    int top = ini.ReadInteger(kSection, "ZTop", 30);
    int left = ini.ReadInteger(kSection, "ZLeft", 30);
    const int width = ini.ReadInteger(kSection, "ZWidth", 350);
    const int height = ini.ReadInteger(kSection, "ZHeight", 350);
    if (ini.ReadString(kSection, "ZTop", "").empty() &&
        ini.ReadString(kSection, "ZLeft", "").empty()) {
        // Never placed: the designed corner lies over the scene's first windows.
        const QRect place = FrameBeside(host_->HostWindow(), host_->SceneWindowsOnScreen(),
                                        QSize(std::max(width, 1), std::max(height, 1)), width);
        left = place.left();
        top = place.top();
    }
    SetOuterGeometry(left, top, width, height);
    // The menu sets only 2, 4, 6 or 8; a factor below 1 comes from a hand-edited file
    // and would leave nothing to divide by.
    const int factor = ini.ReadInteger(kSection, "Zoom", 2);
    ZoomFactor = factor < 1 ? 2 : factor;
    W1->setChecked(ini.ReadBool(kSection, "ZWtop", false));
    SetStayOnTop(W1->isChecked());
}

void TZoomForm::FormHide() { SaveINI(); }

void TZoomForm::SaveINI() {
    const QRect frame = OuterGeometry();
    try {
        ProfileFile(host_->SettingsPath()).Update([&](ProfileFile& ini) {
            ini.WriteInteger(kSection, "ZTop", frame.top());
            ini.WriteInteger(kSection, "ZLeft", frame.left());
            ini.WriteInteger(kSection, "ZWidth", frame.width());
            ini.WriteInteger(kSection, "ZHeight", frame.height());
            ini.WriteInteger(kSection, "zoom", ZoomFactor);
            ini.WriteBool(kSection, "ZWtop", W1->isChecked());
        });
    } catch (const ProfileWriteError&) {
        host_->DialogSeam().ShowMessage(Utf8ToCp932(kZoomWriteError));
    }
}

void TZoomForm::FormResize() { Magnify(0, 0); }

void TZoomForm::NClick(QAction* item) {
    ZoomFactor = item->data().toInt();
    Magnify(0, 0);
}

void TZoomForm::W1Click() {
    // The checkable item has flipped its mark before the click arrives.
    SetStayOnTop(W1->isChecked());
}

void TZoomForm::Close1Click() { hide(); }

void TZoomForm::HideAtExit() {
    QScopedValueRollback<bool> quiet(reshowing_, true);
    hide();
}

void TZoomForm::ApplyLanguage(const std::function<QString(int entry)>& text) {
    setWindowTitle(text(EntryNumber(LanguageEntry::ZoomTitle)));
    O1->setTitle(text(EntryNumber(LanguageEntry::ZoomOptionsMenu)));
    W1->setText(text(EntryNumber(LanguageEntry::AlwaysOnTopItem)));
    Close1->setText(text(EntryNumber(LanguageEntry::CloseItem)));
    QAction* const magnifications[] = {N1, N2, N3, N4};
    for (int i = 0; i < 4; ++i) {
        magnifications[i]->setText(text(EntryNumber(LanguageEntry::FirstMagnificationItem, i)));
    }
    // A later text: a language without it keeps the one before.
    const QString copy = text(EntryNumber(MoreText::CopyLine));
    if (!copy.isEmpty()) SourceLine->Copy1->setText(copy);
}

void TZoomForm::Magnify(int x, int y) {
    if (!isVisible()) return;
    Bitmap& view = Image1->Picture;
    if (view.Width() != Image1->width() || view.Height() != Image1->height()) {
        view.SetSize(Image1->width(), Image1->height());
    }
    const MagnifierView source = quillon::Magnify(view, host_->ZoomScene(), x, y, ZoomFactor);
    Image1->Changed();
    ShowSource(x, y, source);
}

void TZoomForm::ShowSource(int x, int y, const MagnifierView& view) {
    const PixelSource source = host_->ZoomSource(x, y);
    const QString line = QString::fromStdString(host_->ZoomSourceLine(x, y, source));
    SourceLine->setText(line);
    // A narrow window shortens the line; the tip shows it whole.
    SourceLine->setToolTip(line);
    // Below 4 times an outline would hide too much of what it surrounds.
    constexpr int kOutlineFactor = 4;
    const Rect r = source.PartRect;
    if (view.Factor < kOutlineFactor || r.Empty()) {
        Image1->SetOutline(QRect());
        return;
    }
    // Scene pixels to view pixels, in 64 bits: a part may lie anywhere in the int range.
    auto toView = [&](int scene, int origin) {
        const long long v = (static_cast<long long>(scene) - origin) * view.Factor;
        return static_cast<int>(std::clamp<long long>(v, -1, 1 << 20));
    };
    Image1->SetOutline(
        QRect(QPoint(toView(r.Left, view.Left), toView(r.Top, view.Top)),
              QPoint(toView(r.Right, view.Left) - 1, toView(r.Bottom, view.Top) - 1)));
}

void TZoomForm::SetStayOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Qt makes the window anew for new flags, hiding it; it comes back where it was.
    const QRect place = geometry();
    const bool wasVisible = isVisible();
    QScopedValueRollback<bool> quiet(reshowing_, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(place);
    if (wasVisible) show();
}

void TZoomForm::SetOuterGeometry(int left, int top, int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize limit =
        screen ? screen->virtualSize() : QSize(kFallbackSideLimit, kFallbackSideLimit);
    outerGeometry_ = QRect(std::clamp(left, -kPositionLimit, kPositionLimit),
                           std::clamp(top, -kPositionLimit, kPositionLimit),
                           std::clamp(width, 1, std::max(limit.width(), 1)),
                           std::clamp(height, 1, std::max(limit.height(), 1)));
    ApplyOuterGeometry();
}

void TZoomForm::ApplyOuterGeometry() {
    if (frameGeometry() == outerGeometry_) return;
    QMargins frame = Frame();
    if (frame.isNull()) frame = knownFrame_;
    const QSize inner(std::max(outerGeometry_.width() - frame.left() - frame.right(), 1),
                      std::max(outerGeometry_.height() - frame.top() - frame.bottom(), 1));
    if (frame.isNull()) {
        // Frame unknown: the window manager is asked to put the frame's corner there, and
        // the size is set again once the frame is known.
        move(outerGeometry_.topLeft());
        resize(inner);
    } else {
        setGeometry(QRect(outerGeometry_.topLeft() + QPoint(frame.left(), frame.top()), inner));
    }
}

}  // namespace quillon
