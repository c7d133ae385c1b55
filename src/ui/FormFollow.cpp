// Following the skin while its author edits them: the folders it is read from are watched,
// a burst of changes gives one reload shortly after it ends, and what a reload cannot do
// shows in a strip under the scene instead of message boxes.
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

#include "platform/CodePage.h"
#include "platform/FileLine.h"
#include "platform/Paths.h"
#include "session/FindingText.h"
#include "session/FolderLoad.h"
#include "ui/CheckReport.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/SkinWatcher.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

// Editors write, rename and touch in a burst; a script may copy many files.
constexpr int kQuietMilliseconds = 150;
// A picture caught half written is read again after this long before it is reported.
constexpr int kRetryMilliseconds = 400;
// A quoted definition line is cut here: a line of megabytes says nothing more.
constexpr std::size_t kQuotedLine = 200;

// A designed text of several lines, joined into one.
QString OneLine(const AnsiString& text) {
    QString line = ToQString(text);
    line.replace(QLatin1Char('\n'), QStringLiteral(": "));
    return line;
}

// A line as read, cut and with its control characters shown as blanks.
QString Quoted(const AnsiString& raw) {
    QString line = ToQString(raw.substr(0, kQuotedLine * 2));
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    }
    if (line.size() > static_cast<qsizetype>(kQuotedLine) || raw.size() > kQuotedLine * 2) {
        line = line.left(kQuotedLine) + QChar(0x2026);
    }
    return line;
}

// "file:line: " before what is said of that line.
QString Place(const std::string& definitionsName, int line) {
    return PathToQString(FileLineMessage(definitionsName, line, ""));
}

// A picture a reload could not read: where it is declared and why it failed, in the facts
// the check gives.
QString PictureUnreadableText(const Messages& texts, const FollowNotice& notice,
                              const std::string& definitionsName) {
    QString text = notice.First.Line > 0 ? Place(definitionsName, notice.First.Line) : QString();
    text += OneLine(texts[MoreText::PictureUnreadable]) + QStringLiteral(": ") +
            PathToQString(notice.Detail);
    if (const std::string facts = FindingFacts(notice.First); !facts.empty()) {
        text += u' ' + QString::fromStdString(facts);
    }
    return text;
}

// "6 findings · setting.txt:50: status_frame.bmp · wrong size expected=…": the count, then
// the first finding in the report's words and the check's facts.
QString FindingsText(const Messages& texts, const FollowNotice& notice,
                     const std::string& definitionsName) {
    const Finding& first = notice.First;
    const QString dot = QString::fromUtf8(" \u00B7 ");
    QString text =
        QStringLiteral("%1 %2").arg(notice.Count).arg(OneLine(texts[MoreText::FindingsCount]));
    text += dot;
    if (first.Line > 0) text += Place(definitionsName, first.Line);
    const std::string name = FindingFileWhole(first);
    if (!name.empty()) text += PathToQString(name) + dot;
    text += QString::fromStdString(FindingKindWord(texts, first));
    if (const std::string facts = FindingFacts(first); !facts.empty()) {
        text += u' ' + QString::fromStdString(facts);
    }
    return text;
}

}  // namespace

void TQuillonForm::CreateFollower() {
    follow_.Watcher = new SkinWatcher(this);
    follow_.ReloadTimer = new QTimer(this);
    follow_.ReloadTimer->setSingleShot(true);
    connect(
        follow_.Watcher, &SkinWatcher::Changed, this,
        [this](const QStringList& paths, bool everything) { SkinFilesChanged(paths, everything); });
    connect(follow_.Watcher, &SkinWatcher::WatchesRanOut, this, [this] {
        if (strip_.Notice.What == FollowNotice::Kind::None) {
            FollowNotice notice;
            notice.What = FollowNotice::Kind::WatchesRanOut;
            ShowNotice(notice);
        }
    });
    connect(follow_.ReloadTimer, &QTimer::timeout, this,
            [this] { Guard([this] { LiveReload(); }); });

    ReloadStrip = new QWidget(client_);
    ReloadStrip->setObjectName(QStringLiteral("ReloadStrip"));
    ReloadStrip->setAutoFillBackground(true);
    QPalette palette = ReloadStrip->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF2, 0xB3));
    palette.setColor(QPalette::WindowText, Qt::black);
    ReloadStrip->setPalette(palette);
    auto* layout = new QHBoxLayout(ReloadStrip);
    layout->setContentsMargins(4, 3, 2, 3);
    ReloadMessage = new QLabel(ReloadStrip);
    ReloadMessage->setObjectName(QStringLiteral("ReloadMessage"));
    ReloadMessage->setTextFormat(Qt::PlainText);
    ReloadMessage->setWordWrap(true);
    ReloadMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ReloadMessage->setPalette(palette);
    layout->addWidget(ReloadMessage, 1);
    ReloadDismiss = new QToolButton(ReloadStrip);
    ReloadDismiss->setObjectName(QStringLiteral("ReloadDismiss"));
    ReloadDismiss->setText(QString(QChar(0x00D7)));
    ReloadDismiss->setAutoRaise(true);
    layout->addWidget(ReloadDismiss, 0, Qt::AlignTop);
    connect(ReloadDismiss, &QToolButton::clicked, this, [this] { ShowNotice({}); });
    ReloadStrip->hide();
}

void TQuillonForm::Follow1Click() {
    // The checkable item has flipped its mark before the click arrives.
    if (!Follow1->isChecked()) {
        follow_.ReloadTimer->stop();
        return;
    }
    if (follow_.ChangedWhileOff) {
        // What changed while nobody followed is not known file by file.
        follow_.ChangedWhileOff = false;
        follow_.ChangedEverything = true;
        follow_.ReloadTimer->start(0);
    }
}

void TQuillonForm::WatchSkin() {
    if (!follow_.Following) {
        follow_.Watcher->Clear();
        return;
    }
    follow_.Watcher->Watch(session_->WatchedFolders());
}

void TQuillonForm::SkinFilesChanged(const QStringList& paths, bool everything) {
    if (!follow_.Following) return;
    for (const QString& path : paths) follow_.ChangedPaths.insert(PathFromQString(path));
    follow_.ChangedEverything = follow_.ChangedEverything || everything;
    if (!Follow1->isChecked()) {
        follow_.ChangedWhileOff = true;
        return;
    }
    // Every change of a burst starts the wait again.
    follow_.Retrying = false;
    follow_.ReloadTimer->start(kQuietMilliseconds);
}

void TQuillonForm::ShowNotice(FollowNotice notice) {
    strip_.Notice = std::move(notice);
    const bool shown = strip_.Notice.What != FollowNotice::Kind::None;
    if (shown) {
        const QString text = NoticeText(strip_.Notice);
        ReloadMessage->setText(text);
        ReloadMessage->setToolTip(text);
    }
    // The strip lies under the scene: the scene keeps its size and its mouse, and the
    // client grows by the strip while it is shown.
    ReloadStrip->setVisible(shown);
    SetClientSize(sceneSize_.width(), sceneSize_.height());
}

QString TQuillonForm::NoticeText(const FollowNotice& notice) const {
    const std::string definitionsName = session_->DefinitionsName();
    const QString definitions = PathToQString(definitionsName);
    const QString sep = QStringLiteral(": ");
    switch (notice.What) {
        case FollowNotice::Kind::None:
            return {};
        case FollowNotice::Kind::DefinitionsUnreadable:
            return OneLine(texts_[MoreText::DefinitionsUnreadable]) + sep +
                   QString::fromStdString(notice.Detail);
        case FollowNotice::Kind::BrokenLine:
            return Place(definitionsName, notice.Line) + OneLine(texts_[MoreText::BrokenLine]) +
                   sep + Quoted(notice.Detail);
        case FollowNotice::Kind::NoColorChip:
            return definitions + sep + OneLine(texts_[Message::NoColorChip]);
        case FollowNotice::Kind::WindowsTooLarge:
            return Place(definitionsName, notice.Line) + OneLine(texts_[MoreText::WindowsTooLarge]);
        case FollowNotice::Kind::PictureUnreadable:
            return PictureUnreadableText(texts_, notice, definitionsName);
        case FollowNotice::Kind::Undrawable:
            return Place(definitionsName, notice.Line) + OneLine(texts_[Message::ModeRange]);
        case FollowNotice::Kind::Findings:
            return FindingsText(texts_, notice, definitionsName);
        case FollowNotice::Kind::EmptySet:
            return EmptySetHint(notice.Line);
        case FollowNotice::Kind::NoDifferences:
            return OneLine(texts_[MoreText::NoDifferences]);
        case FollowNotice::Kind::Packed:
            return ToQString(FillPlaceholders(texts_[MoreText::PackDone],
                                              std::to_string(notice.Count),
                                              Utf8ToCp932(notice.Detail)));
        case FollowNotice::Kind::FolderGone:
            return OneLine(texts_[MoreText::FolderGone]) + sep + PathToQString(notice.Detail);
        case FollowNotice::Kind::FolderUnreadable:
            return OneLine(texts_[MoreText::FolderUnreadable]) + sep + PathToQString(notice.Detail);
        case FollowNotice::Kind::WatchesRanOut:
            return OneLine(texts_[MoreText::WatchesRanOut]);
        case FollowNotice::Kind::DropRefused:
            if (notice.Refused == DropRefusal::Several)
                return OneLine(texts_[MoreText::DropOneFolder]);
            return OneLine(texts_[MoreText::DropNotAFolder]) +
                   (notice.Detail.empty() ? QString() : sep + PathToQString(notice.Detail));
        case FollowNotice::Kind::PictureNotOpened:
            return OneLine(texts_[Message::FileUnopenable]) + sep + PathToQString(notice.Detail);
    }
    return {};
}

void TQuillonForm::LiveReload() {
    if (!follow_.Following) return;
    if (handlerDepth_ > 1 || session_->Busy()) {
        // Inside another handler's dialog: its operation is not over. Right after it.
        follow_.Pending = true;
        return;
    }
    if (!Follow1->isChecked()) return;
    ++LiveReloads;
    const std::vector<std::string> changed(follow_.ChangedPaths.begin(),
                                           follow_.ChangedPaths.end());
    const bool everything = follow_.ChangedEverything;
    follow_.ChangedPaths.clear();
    follow_.ChangedEverything = false;
    if (SaidFolderGone()) return;
    const ReloadResult result = ReloadFollowed(everything ? nullptr : &changed);
    if (result.Result != ReloadResult::Outcome::Reloaded) {
        SayReloadFailed(result, changed, everything);
        return;
    }
    follow_.Retrying = false;
    ShowReloaded(result);
}

bool TQuillonForm::SaidFolderGone() {
    const std::string skinFolder = session_->Model().SkinDir;
    if (skinFolder.empty() || SkinSession::CheckFolder(skinFolder) != FolderState::Missing) {
        return false;
    }
    // The watch on its parent brings it back.
    FollowNotice notice;
    notice.What = FollowNotice::Kind::FolderGone;
    notice.Detail = skinFolder.substr(0, skinFolder.size() - 1);
    ShowNotice(notice);
    WatchSkin();
    return true;
}

ReloadResult TQuillonForm::ReloadFollowed(const std::vector<std::string>* changed) {
    ReloadResult result;
    {
        follow_.Reloading = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{follow_.Reloading};
        std::vector<std::string> retry;
        result = ReloadSkinInPlace(*session_, CheckedSet(), changed, retry);
        follow_.ChangedPaths.insert(retry.begin(), retry.end());
    }
    // A folder put back or replaced is watched where it stands now.
    WatchSkin();
    RefreshCheckReport();
    if (ZoomForm) ZoomForm->RefreshFromScene();
    return result;
}

void TQuillonForm::SayReloadFailed(const ReloadResult& result,
                                   const std::vector<std::string>& changed, bool everything) {
    FollowNotice notice;
    switch (result.Result) {
        case ReloadResult::Outcome::Reloaded:
            return;
        case ReloadResult::Outcome::DefinitionsUnreadable:
        case ReloadResult::Outcome::DefinitionError:
            // The file read again says the same, in the same words as after any reload.
            ShowStandingProblem();
            return;
        case ReloadResult::Outcome::PictureFailed:
            if (!follow_.Retrying) {
                // The same files once more, a little later.
                follow_.Retrying = true;
                follow_.ChangedPaths.insert(changed.begin(), changed.end());
                follow_.ChangedEverything = follow_.ChangedEverything || everything;
                follow_.ReloadTimer->start(kRetryMilliseconds);
                return;
            }
            follow_.Retrying = false;
            notice.What = FollowNotice::Kind::PictureUnreadable;
            notice.Detail = result.Detail;
            notice.First = result.Failed;
            ShowNotice(notice);
            return;
        case ReloadResult::Outcome::NoColorChip:
            notice.What = FollowNotice::Kind::NoColorChip;
            ShowNotice(notice);
            return;
    }
}

void TQuillonForm::ShowReloaded(const ReloadResult& result) {
    if (result.DefinitionsRead) {
        RebuildShowMenu();
        ReadCaptionAgain();
        MarkShownWindows();
        // The old side of a comparison takes the same definitions.
        ReopenOldSide();
    }
    EnableSkinCommands();
    if (const std::vector<DrawError> errors = session_->TakeNewDrawErrors(); !errors.empty()) {
        FollowNotice notice;
        notice.What = FollowNotice::Kind::Undrawable;
        notice.Line = errors.front().Line;
        ShowNotice(notice);
        return;
    }
    // What is still wrong, as a check of the files would find it: a reload that succeeded
    // may have kept older definitions or drawn a picture that cannot be read.
    ShowStandingProblem();
}

void TQuillonForm::ShowStandingProblem() { ShowNotice(StandingProblem(*session_)); }

}  // namespace quillon
