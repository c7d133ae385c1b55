// Choosing the skin folder: the two Open commands, dropping a folder, and reloading.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "platform/qt/HandlerGuard.h"
#include "shell/QuillonForm.h"

namespace quillon {

void TQuillonForm::Open1Click() { SelectSkinFolder(1); }
void TQuillonForm::W1Click() { SelectSkinFolder(2); }
void TQuillonForm::SelectSkinFolder(int) {}
void TQuillonForm::ApplySkinFolder(const std::string&) {}
void TQuillonForm::DropPaths(const QStringList&) {}
void TQuillonForm::R1Click() { LoadSkin(); }

void TQuillonForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TQuillonForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    event->acceptProposedAction();
    GuardHandler([this, &paths] { DropPaths(paths); });
}

}  // namespace quillon
