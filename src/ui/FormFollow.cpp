// Following the skin while its author edits it: the files are watched, a burst of changes
// gives one reload shortly after it ends, and what a reload cannot do shows in a line over
// the scene instead of message boxes.
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "ui/QtText.h"
#include "ui/CheckReport.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

// Editors write, rename and touch in a burst; a script may copy many files.
constexpr int kQuietMilliseconds = 150;
// A picture caught half written is read again after this long before it is reported.
constexpr int kRetryMilliseconds = 400;

// A designed text of several lines, joined into one.
QString OneLine(const AnsiString& text) {
    QString line = ToQString(text);
    line.replace(QLatin1Char('\n'), QStringLiteral(": "));
    return line;
}

// Answers nothing: a live reload asks no question and shows no progress bar.
class QuietLoad : public LoadObserver {};

}  // namespace

void TQuillonForm::CreateFollower() {
    watcher_ = new QFileSystemWatcher(this);
    reloadTimer_ = new QTimer(this);
    reloadTimer_->setSingleShot(true);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { SkinFilesChanged(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { SkinFilesChanged(); });
    connect(reloadTimer_, &QTimer::timeout, this, [this] { Guard([this] { LiveReload(); }); });

    ReloadMessage = new QLabel(client_);
    ReloadMessage->setObjectName(QStringLiteral("ReloadMessage"));
    ReloadMessage->setTextFormat(Qt::PlainText);
    ReloadMessage->setAutoFillBackground(true);
    ReloadMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ReloadMessage->setMargin(3);
    QPalette palette = ReloadMessage->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF2, 0xB3));
    palette.setColor(QPalette::WindowText, Qt::black);
    ReloadMessage->setPalette(palette);
    ReloadMessage->setGeometry(0, 0, client_->width(), ReloadMessage->sizeHint().height());
    ReloadMessage->hide();
}

void TQuillonForm::Follow1Click() {
    // The checkable item has flipped its mark before the click arrives.
    WatchSkin();
    if (!Follow1->isChecked()) reloadTimer_->stop();
}

void TQuillonForm::WatchSkin() {
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (!Follow1->isChecked() || !following_) return;
    QStringList paths;
    for (const std::string& path : session_->WatchedPaths()) {
        const QString watched = PathToQString(path);
        if (QFileInfo::exists(watched)) paths << watched;
    }
    if (!paths.isEmpty()) watcher_->addPaths(paths);
}

void TQuillonForm::SkinFilesChanged() {
    if (!Follow1->isChecked() || !following_) return;
    // Every change of a burst starts the wait again.
    retrying_ = false;
    reloadTimer_->start(kQuietMilliseconds);
}

void TQuillonForm::ShowReloadProblem(const QString& text) {
    if (text.isEmpty()) {
        ReloadMessage->hide();
        return;
    }
    ReloadMessage->setText(text);
    ReloadMessage->setGeometry(0, 0, client_->width(), ReloadMessage->sizeHint().height());
    ReloadMessage->show();
    ReloadMessage->raise();
}

void TQuillonForm::LiveReload() {
    if (!Follow1->isChecked() || !following_) return;
    ++LiveReloads;
    QuietLoad quiet;
    ReloadResult result;
    {
        liveReloading_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{liveReloading_};
        drawProblem_.clear();
        result = session_->ReloadInPlace(CheckedSet(), quiet);
    }
    // A rename puts a new file where a watched one was: watch what is there now.
    WatchSkin();
    RefreshCheckReport();
    const QString definitions =
        PathToQString(LastPathComponent(session_->Paths().Definitions));
    switch (result.Result) {
        case ReloadResult::Outcome::Reloaded: break;
        case ReloadResult::Outcome::DefinitionsUnreadable:
            ShowReloadProblem(OneLine(texts_[MoreText::DefinitionsUnreadable]) +
                              QStringLiteral(": ") + QString::fromStdString(result.Detail));
            return;
        case ReloadResult::Outcome::DefinitionError: {
            const DefinitionReadResult& d = result.Definitions;
            const QString place =
                d.Result == DefinitionReadResult::Outcome::LineError
                    ? definitions + QStringLiteral(":%1").arg(d.LineIndex + 1)
                    : definitions;
            ShowReloadProblem(place + QStringLiteral(": ") +
                              OneLine(DefinitionErrorMessage(d, texts_)));
            return;
        }
        case ReloadResult::Outcome::PictureFailed:
            if (!retrying_) {
                retrying_ = true;
                reloadTimer_->start(kRetryMilliseconds);
                return;
            }
            retrying_ = false;
            ShowReloadProblem(OneLine(texts_[MoreText::PictureUnreadable]) +
                              QStringLiteral(": ") + PathToQString(result.Detail));
            return;
        case ReloadResult::Outcome::NoColorChip:
            ShowReloadProblem(OneLine(texts_[16]));
            return;
    }
    retrying_ = false;
    RebuildShowMenu();
    MarkShownWindows();
    EnableSkinCommands();
    if (!drawProblem_.isEmpty()) {
        ShowReloadProblem(drawProblem_);
        return;
    }
    // The file check's findings, counted, in the same line.
    const std::vector<Finding>& findings = session_->Findings();
    if (N256C1->isChecked() && !findings.empty()) {
        const Finding& first = findings.front();
        const QString what = OneLine(FindingKindText(texts_, first.Problem));
        const QString name = first.Problem == Finding::Kind::Stray ||
                                     first.Problem == Finding::Kind::Unused
                                 ? PathToQString(first.Path)
                                 : ToQString(first.File.Name);
        ShowReloadProblem(QStringLiteral("%1 %2: %3 %4")
                              .arg(findings.size())
                              .arg(OneLine(texts_[MoreText::FindingsCount]), what, name));
        return;
    }
    ShowReloadProblem({});
}

}  // namespace quillon
