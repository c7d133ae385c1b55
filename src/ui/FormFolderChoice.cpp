// Choosing the skin folder: the two Open commands, dropping a folder, and reloading.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "platform/Paths.h"
#include "ui/HandlerGuard.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::Open1Click() { SelectSkinFolder(1); }
void TQuillonForm::W1Click() { SelectSkinFolder(2); }
// Reads the current folder again without going through ApplySkinFolder, so a comparison is not
// stopped here.
void TQuillonForm::R1Click() { LoadSkin(); }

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

void TQuillonForm::DropPaths(const QStringList& paths) {
    if (paths.size() != 1) return;
    const std::string path = PathFromQString(paths.front());
    const FolderState state = SkinSession::CheckFolder(path);
    // In any other state the current skin folder stays, and LoadSkin runs on that one.
    if (state == FolderState::Ok || state == FolderState::Unreadable) ApplySkinFolder(path);
    LoadSkin();
}

void TQuillonForm::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt sends no drop event to the window.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TQuillonForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    // A URL that is not a local file gives an empty path but still counts towards the single path
    // DropPaths wants.
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    event->acceptProposedAction();
    Guard([this, &paths] { DropPaths(paths); });
}

}  // namespace quillon
