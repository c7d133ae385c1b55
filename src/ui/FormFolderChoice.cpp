// Choosing the skin folder: the two Open commands, dropping a folder, and reloading.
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
void TQuillonForm::R1Click() { LoadSkin(); }

void TQuillonForm::SelectSkinFolder(int slot) {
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
        event->ignore();
        if (!noticeBeforeDrag_) noticeBeforeDrag_ = notice_;
        ShowNotice(RefusalNotice(choice));
        return false;
    }
    if (noticeBeforeDrag_) {
        ShowNotice(*noticeBeforeDrag_);
        noticeBeforeDrag_.reset();
    }
    // A copy: the source keeps its folder, whatever it proposed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void TQuillonForm::dragEnterEvent(QDragEnterEvent* event) { AcceptDrag(event); }

void TQuillonForm::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again at every step; the answer of the enter stands (a refused drag keeps the
    // strip's earlier notice aside until it leaves).
    if (noticeBeforeDrag_) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TQuillonForm::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    if (!noticeBeforeDrag_) return;
    ShowNotice(*noticeBeforeDrag_);
    noticeBeforeDrag_.reset();
}

void TQuillonForm::dropEvent(QDropEvent* event) {
    noticeBeforeDrag_.reset();
    if (!AcceptDrag(event)) {
        noticeBeforeDrag_.reset();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    Guard([this, &paths] { DropPaths(paths); });
}

}  // namespace quillon
