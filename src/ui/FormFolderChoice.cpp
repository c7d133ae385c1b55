// Choosing the skin folder: the two Open commands, dropping a folder, and reloading.
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "platform/Paths.h"
#include "session/DropChoice.h"
#include "ui/HandlerGuard.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::Open1Click() { SelectSkinFolder(1); }
void TQuillonForm::W1Click() { SelectSkinFolder(2); }
void TQuillonForm::R1Click() {
    // A folder moved away would load as empty pictures: the last good scene stays, as in a
    // live reload, until it is back.
    if (const FollowNotice gone = StandingProblem(*session_);
        gone.What == FollowNotice::Kind::FolderGone) {
        ShowNotice(gone);
        return;
    }
    LoadSkin();
}

void TQuillonForm::SelectSkinFolder(int slot) {
    // A reference to the form's own field, so each Open command remembers its own folder; a
    // cancelled dialog leaves it as it was.
    AnsiString& remembered = slot == 1 ? RememberedDir1 : RememberedDir2;
    std::optional<std::string> chosen =
        DialogSeam().BrowseFolder(texts_[Message::ChooseSkinFolder], remembered);
    if (!chosen) return;
    remembered = *chosen;
    ApplySkinFolder(*chosen);
    LoadSkin();
}

void TQuillonForm::ApplySkinFolder(const std::string& path) {
    // Another skin: its old version is not the one compared.
    StopComparing();
    session_->SetSkinFolder(path);
    // Comes after SetSkinFolder, since the caption is made from the session's folder.
    ShowCaption();
    Label2->setText(PathToQString(session_->SkinFolderName()));
    EmptyHint->hide();
}

namespace {

// The local paths of a drop; anything that is no file of this computer as an empty path.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        paths.push_back(url.isLocalFile() ? PathFromQString(url.toLocalFile()) : std::string());
    }
    return paths;
}

FollowNotice RefusalNotice(const DropChoice& choice) {
    FollowNotice notice;
    notice.What = FollowNotice::Kind::DropRefused;
    notice.Refused = choice.Refused;
    notice.Detail = choice.First;
    return notice;
}

}  // namespace

void TQuillonForm::DropPaths(const QStringList& paths) {
    std::vector<std::string> dropped;
    for (const QString& path : paths) dropped.push_back(PathFromQString(path));
    const DropChoice choice = ChooseDroppedSkin(dropped);
    if (choice.Refused != DropRefusal::None) {
        ShowNotice(RefusalNotice(choice));
        return;
    }
    ApplySkinFolder(choice.Skin);
    LoadSkin();
}

bool TQuillonForm::AcceptDrag(QDropEvent* event) {
    const DropChoice choice = ChooseDroppedSkin(DroppedPaths(event->mimeData()));
    if (choice.Refused != DropRefusal::None) {
        if (!strip_.BeforeDrag) strip_.BeforeDrag = strip_.Notice;
        ShowNotice(RefusalNotice(choice));
        return false;
    }
    if (strip_.BeforeDrag) {
        ShowNotice(*strip_.BeforeDrag);
        strip_.BeforeDrag.reset();
    }
    // A copy, whatever the source proposed: a source told "move" may delete its folder.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void TQuillonForm::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptDrag(event)) return;
    // A refused drag is still let in, so that the window hears where it goes and when it
    // leaves; every move refuses it, and that is what the pointer shows.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void TQuillonForm::dragMoveEvent(QDragMoveEvent* event) {
    // The answer of the enter stands; every step proposes again.
    if (strip_.BeforeDrag) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TQuillonForm::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    if (!strip_.BeforeDrag) return;
    // Let go over the window, a refused drag leaves its word; one that only passed over
    // gives the strip back.
    const bool releasedHere = rect().contains(mapFromGlobal(QCursor::pos()));
    if (!releasedHere) ShowNotice(*strip_.BeforeDrag);
    strip_.BeforeDrag.reset();
}

void TQuillonForm::dropEvent(QDropEvent* event) {
    strip_.BeforeDrag.reset();
    if (!AcceptDrag(event)) {
        // The word stays: this drop was let go here.
        strip_.BeforeDrag.reset();
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    Guard([this, &paths] { DropPaths(paths); });
}

}  // namespace quillon
