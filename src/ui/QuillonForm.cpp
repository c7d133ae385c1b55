#include "ui/QuillonForm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "diff/Comparison.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "text/MonoTextRenderer.h"
#include "ui/Application.h"
#include "ui/DefaultFolders.h"
#include "ui/HandlerGuard.h"
#include "ui/QtDialogs.h"
#include "ui/QtText.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

constexpr int kDesignClientWidth = 848;
constexpr int kDesignClientHeight = 565;
constexpr int kLabelWidth = 103;
// The display text's designed height, and its bottom edge above the client's bottom.
constexpr int kDisplayTextHeight = 23;
constexpr int kDisplayTextBottom = 13;
// The smallest client area a stored size may give: room for the label column and the
// display text, which sit at the client's bottom right.
constexpr int kMinClientWidth = kLabelWidth;
constexpr int kMinClientHeight = kDisplayTextHeight + kDisplayTextBottom;

QString Designed(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

bool TOpenPictureDialog::Execute(quillon::Dialogs& dialogs) {
    std::optional<std::string> chosen = dialogs.OpenPicture(Title, Filter);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

AnsiString TQuillonForm::PictureFilter(const Messages& texts) {
    return texts[MoreText::JpegPictures] + "|*.jpg;*.jpeg";
}

int TQuillonForm::Tag(const QAction* item) { return item ? item->data().toInt() : 0; }

TQuillonForm::TQuillonForm(FormEnvironment environment)
    : program_{ProgramFiles(environment.ExecutablePath), {}, {}} {
    // The form from its design, over a skin session of its own.
    program_.SettingsPath = program_.Files.Settings();
    dialogs_ = environment.DialogSeam ? environment.DialogSeam
                                      : std::make_shared<QtDialogs>(this, &texts_.ApplicationTitle);
    if (auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance())) {
        app->SetExceptionDialogs(dialogs_.get());
    }
    // The scene is the game's pixels: text parts are sized at 96 dpi, as the command line
    // draws them, on every screen. A scaled desktop scales the whole scene instead.
    textRenderer_ = std::make_unique<MonoTextRenderer>(FontLibrary::System());
    session_ = std::make_unique<SkinSession>(
        SessionPaths{program_.Files.Folder, program_.Files.Definitions(), program_.SettingsPath},
        *textRenderer_);
    session_->SetEvents(this);
    CreateComponents();
    CreateMenus();
    ConnectHandlers();

    // Until the window is made, a change of language reaches no zoom window; the session
    // reads no definition before the first load.
    constructing_ = true;

    // The caption the definition file gives.
    ReadCaption();
    setWindowTitle(ToQString(BaseCaption));

    // The languages of the language file.
    ReadLanguageFile();

    // The window's own settings: section "Main" of the settings file.
    ReadMainSection();

    // The stored language, or the default one.
    ApplyStoredLanguage();

    // Made: a settings file that could not be read is said in the language now chosen.
    constructing_ = false;
    if (!program_.SettingsUnreadable.empty()) {
        dialogs_->ShowMessage(texts_[MoreText::SettingsUnreadable] + "\n" +
                              Utf8ToCp932(program_.SettingsUnreadable));
    }

    // The empty scene's hint, the controls' places, the watch on the skin's files, and the
    // scene shown.
    ShowEmptyHint();
    PlaceControls();
    CreateFollower();
    session_->SetSceneSize(ImageBack->width(), ImageBack->height());
    ImageBack->Show(&session_->Scene());
    setAcceptDrops(true);
}

TQuillonForm::~TQuillonForm() {
    if (auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance())) {
        app->SetExceptionDialogs(nullptr);
    }
    ImageBack->Show(nullptr);
    compare_.Shown.reset();
    session_->SetEvents(nullptr);
}

void TQuillonForm::Guard(const std::function<void()>& handler) {
    ++handlerDepth_;
    GuardHandler(dialogs_.get(), handler);
    --handlerDepth_;
    if (handlerDepth_ == 0) AfterHandler();
}

void TQuillonForm::AfterHandler() {
    ++handlerDepth_;
    GuardHandler(dialogs_.get(), [this] {
        // One box for each part met that no drawing knows, now that the drawing is over.
        for (std::size_t n = session_->TakeNewDrawErrors().size(); n > 0; --n) {
            DialogSeam().ShowMessage(UnknownModeMessage(texts_));
        }
    });
    --handlerDepth_;
    // The marks follow what the handler changed of either scene, once, now that it is over.
    if (compare_.Shown && compare_.Shown->MarksStale()) ShowCompared();
    if (follow_.Pending) {
        follow_.Pending = false;
        follow_.ReloadTimer->start(0);
    }
}

void TQuillonForm::CreateComponents() {
    setObjectName(QStringLiteral("QuillonForm"));
    // System menu and minimise only: the window is never larger than the scene; smaller, it
    // scrolls.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont font(Designed("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);

    SceneScroll = new QScrollArea(this);
    SceneScroll->setObjectName(QStringLiteral("SceneScroll"));
    SceneScroll->setFrameShape(QFrame::NoFrame);
    SceneScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SceneScroll->setWidgetResizable(false);
    client_ = new QWidget(SceneScroll);
    client_->setObjectName(QStringLiteral("ClientArea"));
    SceneScroll->setWidget(client_);
    setCentralWidget(SceneScroll);

    ImageBack = new TImage(client_);
    ImageBack->setObjectName(QStringLiteral("ImageBack"));
    ImageBack->setGeometry(0, 0, 848, 564);
    ImageBack->setMouseTracking(true);

    CreateLabels();

    OpenPictureDialog1.Filter = PictureFilter(texts_);
    OpenPictureDialog1.Title = texts_[MoreText::BackdropTitle];
    SetClientSize(kDesignClientWidth, kDesignClientHeight);
}

void TQuillonForm::CreateLabels() {
    auto makeLabel = [this](const char* name, int height) {
        auto* label = new QLabel(client_);
        label->setObjectName(QString::fromLatin1(name));
        label->resize(kLabelWidth, height);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    Label1 = makeLabel("Label1", 12);
    Label1->setText(QStringLiteral("Quillon"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setEnabled(false);
    // Greyed as a disabled label of the designed system is, dark enough to read on white.
    QPalette greyed = Label1->palette();
    greyed.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    Label1->setPalette(greyed);
    Label2 = makeLabel("Label2", 23);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    EmptyHint = new QLabel(client_);
    EmptyHint->setObjectName(QStringLiteral("EmptyHint"));
    EmptyHint->setTextFormat(Qt::PlainText);
    EmptyHint->setAlignment(Qt::AlignCenter);
    EmptyHint->setWordWrap(true);
    EmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette onScene = EmptyHint->palette();
    onScene.setColor(QPalette::WindowText, Qt::white);
    EmptyHint->setPalette(onScene);
}

void TQuillonForm::ReadCaption() {
    // An existing file that cannot be read stops the start, as it always has.
    BaseCaption = session_->DefinitionsCaption().value_or(NoSettingCaption);
}

void TQuillonForm::ReadMainSection() {
    // Temporary files of saves that were killed: no other running program owns them.
    RemoveLeftoverTemporaries(program_.SettingsPath);
    ProfileFile ini(program_.SettingsPath);
    // A file that exists but cannot be read is never replaced: it may hold the user's sets.
    program_.SettingsUnreadable = ini.ReadFailed() ? ini.ReadFailure() : std::string();
    const int top = ini.ReadInteger("Main", "Top", 20);
    const int left = ini.ReadInteger("Main", "Left", 20);
    const int width = ini.ReadInteger("Main", "Width", DefaultSceneWidth);
    const int height = ini.ReadInteger("Main", "Height", DefaultSceneHeight);
    move(left, top);
    SetClientSize(width, height);
    RememberedDir1 = StoredFolderPath(ini.ReadString("Main", "OpenDir1", DefaultOpenDir1()));
    RememberedDir2 = StoredFolderPath(ini.ReadString("Main", "OpenDir2", DefaultOpenDir2()));
    RememberedArchiveDir = StoredFolderPath(ini.ReadString("Main", "OpenArchiveDir", ""));
    M2->setChecked(ini.ReadBool("Main", "Text", false));
    N256C1->setChecked(ini.ReadBool("Main", "Check", false));
    Follow1->setChecked(ini.ReadBool("Main", "Follow", true));
    LanguageName = ini.ReadString("Main", "Language", LanguageName);
}

void TQuillonForm::SetClientSize(int width, int height) {
    width = std::max(ClampClientSide(width), kMinClientWidth);
    height = std::max(ClampClientSide(height), kMinClientHeight);
    // A stored size beyond the screen comes from a damaged file or another machine; the
    // designed size is always allowed.
    if (const QScreen* shown = screen()) {
        const QSize limit =
            shown->availableSize().expandedTo(QSize(kDesignClientWidth, kDesignClientHeight));
        width = std::min(width, limit.width());
        height = std::min(height, limit.height());
    }
    sceneSize_ = QSize(width, height);
    // The strip under the scene, while it has something to say, adds to the client.
    int strip = 0;
    if (ReloadStrip && !ReloadStrip->isHidden()) {
        strip = ReloadStrip->hasHeightForWidth() ? ReloadStrip->heightForWidth(width)
                                                 : ReloadStrip->sizeHint().height();
        strip = std::max(strip, ReloadStrip->minimumSizeHint().height());
        ReloadStrip->setGeometry(0, height, width, strip);
    }
    // A window showing all of the client grows and shrinks with it; one the user made
    // smaller keeps its size.
    const bool whole = !isVisible() || size() == maximumSize();
    client_->setFixedSize(width, height + strip);
    // The menu bar over the client; it takes more lines where it is narrow.
    int menu = 0;
    if (MainMenu1) {
        menu = MainMenu1->hasHeightForWidth() ? MainMenu1->heightForWidth(width)
                                              : MainMenu1->sizeHint().height();
    }
    const QSize full = client_->size() + QSize(0, std::max(menu, 0));
    FitToScreen(full, whole);
}

void TQuillonForm::FitToScreen(QSize full, bool whole) {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        setMaximumSize(full);
        if (whole) resize(full);
        return;
    }
    // Before the window is shown its frame is not known: a usual one is left room for.
    const int edge = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize frame =
        isVisible() ? frameGeometry().size() - size()
                    : QSize(2 * edge, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * edge);
    const QRect area = shown->availableGeometry();
    const QSize room = area.size() - frame;
    // A scroll bar along one side takes its width from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize largest = full;
    if (full.height() > room.height()) largest.rwidth() += bar;
    if (full.width() > room.width()) largest.rheight() += bar;
    setMaximumSize(largest);
    if (!whole) return;
    resize(largest.boundedTo(room));
    if (largest.boundedTo(room) == largest) return;
    // As large as the screen allows: all of it on the screen.
    QPoint at = pos();
    if (largest.width() > room.width()) at.setX(area.left());
    if (largest.height() > room.height()) at.setY(area.top());
    move(at);
}

void TQuillonForm::PlaceControls() {
    const int w = sceneSize_.width();
    const int h = sceneSize_.height();
    Label1->move(w - kLabelWidth, h - 12);
    // Two whole lines of the display text, growing upwards from the designed bottom edge:
    // the designed height holds two lines of the designed font only.
    const int displayHeight = std::max(kDisplayTextHeight, 2 * Label2->fontMetrics().lineSpacing());
    Label2->setGeometry(w - kLabelWidth, h - kDisplayTextBottom - displayHeight, kLabelWidth,
                        displayHeight);
    ImageBack->setGeometry(0, 0, w, h);
    EmptyHint->setGeometry(w / 8, 0, w - w / 4, h);
    EmptyHint->raise();
    Label1->raise();
    Label2->raise();
}

void TQuillonForm::ShowEmptyHint() {
    QString hint = ToQString(texts_[MoreText::EmptyStart]);
    hint.replace(QStringLiteral("%1"), PlainCaption(File1->title()) + QStringLiteral(" > ") +
                                           PlainCaption(Open1->text()));
    EmptyHint->setText(hint);
}

void TQuillonForm::OpenSkinFolder(const std::string& path) {
    RememberedDir1 = path;
    ApplySkinFolder(path);
    LoadSkin();
}

void TQuillonForm::SaySettingsUnwritable(const std::string& why) {
    // The system's reason names the file.
    dialogs_->ShowMessage(texts_[MoreText::SettingsUnwritable] + "\n" + Utf8ToCp932(why));
}

void TQuillonForm::Exit1Click() { close(); }

void TQuillonForm::H2Click() {
    std::optional<AnsiString> text = dialogs_->InputBox(
        texts_[Message::TextCaption], texts_[Message::TextPrompt], FromQString(Label2->text()));
    if (text) Label2->setText(ToQString(*text));
}

void TQuillonForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        Guard([this] { FormClose(); });
    }
    event->accept();
    // Closing the main window ends the program, also while the zoom window is shown.
    if (ZoomForm) ZoomForm->HideAtExit();
}

void TQuillonForm::FormClose() {
    StopComparing();
    if (!program_.SettingsUnreadable.empty()) {
        // Said at the start; writing would only replace the file that could not be read.
        session_->Unload();
        return;
    }
    const bool zoomShown = ZoomForm && ZoomForm->EverShown();
    try {
        // One replace of the file: a failure keeps every key of the old file.
        ProfileFile(program_.SettingsPath).Update([&](ProfileFile& ini) {
            // A zoom window never shown keeps the place and size it would have come up at,
            // as read, however odd.
            int zoomTop = ini.ReadInteger("Main", "ZTop", 30);
            int zoomLeft = ini.ReadInteger("Main", "ZLeft", 30);
            int zoomWidth = ini.ReadInteger("Main", "ZWidth", 350);
            int zoomHeight = ini.ReadInteger("Main", "ZHeight", 350);
            // Never placed, it is placed beside this window when it first opens.
            const bool zoomPlaced = zoomShown || !ini.ReadString("Main", "ZLeft", "").empty() ||
                                    !ini.ReadString("Main", "ZTop", "").empty();
            if (zoomShown) {
                const QRect zoom = ZoomForm->OuterGeometry();
                zoomTop = zoom.top();
                zoomLeft = zoom.left();
                zoomWidth = zoom.width();
                zoomHeight = zoom.height();
            }
            ini.WriteInteger("Main", "Top", frameGeometry().top());
            ini.WriteInteger("Main", "Left", frameGeometry().left());
            ini.WriteInteger("Main", "Width", sceneSize_.width());
            ini.WriteInteger("Main", "Height", sceneSize_.height());
            ini.WriteString("Main", "OpenDir1", RememberedDir1);
            ini.WriteString("Main", "OpenDir2", RememberedDir2);
            if (!RememberedArchiveDir.empty())
                ini.WriteString("Main", "OpenArchiveDir", RememberedArchiveDir);
            ini.WriteBool("Main", "Text", M2->isChecked());
            ini.WriteBool("Main", "Check", N256C1->isChecked());
            ini.WriteBool("Main", "Follow", Follow1->isChecked());
            if (zoomPlaced) {
                ini.WriteInteger("Main", "ZTop", zoomTop);
                ini.WriteInteger("Main", "ZLeft", zoomLeft);
            }
            ini.WriteInteger("Main", "ZWidth", zoomWidth);
            ini.WriteInteger("Main", "ZHeight", zoomHeight);
            ini.WriteString("Main", "Language", LanguageName);
        });
    } catch (const ProfileWriteError& e) {
        SaySettingsUnwritable(e.what());
    }
    session_->Unload();
}

}  // namespace quillon
