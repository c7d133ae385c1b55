// Choosing the skin folder: the two Open commands, dropping a folder, and reloading.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include "definition/Messages.h"
#include "platform/Paths.h"
#include "platform/qt/HandlerGuard.h"
#include "platform/qt/QtText.h"
#include "shell/QuillonForm.h"

namespace quillon {

void TQuillonForm::Open1Click() { SelectSkinFolder(1); }
void TQuillonForm::W1Click() { SelectSkinFolder(2); }
void TQuillonForm::R1Click() { LoadSkin(); }

void TQuillonForm::SelectSkinFolder(int slot) {
    // A reference, so the assignment below updates the form's own field; any slot other than 1
    // means the second folder.
    AnsiString& remembered = slot == 1 ? RememberedDir1 : RememberedDir2;
    std::optional<std::string> chosen = DialogSeam().BrowseFolder(MessageTable[0], remembered);
    // With no folder chosen, the remembered folder, the title and the loaded skin stay as they
    // were.
    if (!chosen) return;
    remembered = *chosen;
    ApplySkinFolder(*chosen);
    LoadSkin();
}

void TQuillonForm::ApplySkinFolder(const std::string& path) {
    // The path must arrive without a trailing slash, as one is added here: /skins/blue gives
    // /skins/blue/ and /skins/blue/basic_interface/.
    SkinDir = path + "/";
    SkinBasicDir = SkinDir + "basic_interface/";
    const QString name = PathToQString(LastPathComponent(path));
    setWindowTitle(name + QStringLiteral(" - ") + ToQString(BaseCaption));
    Label2->setText(name);
}

void TQuillonForm::DropPaths(const QStringList& paths) {
    if (paths.size() != 1) return;
    QString path = paths.front();
    // A folder dropped from a file manager may come with a trailing separator.
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    // A dropped file leaves the current folder in place, but the reload below still runs.
    if (!path.isEmpty() && QFileInfo(path).isDir()) ApplySkinFolder(PathFromQString(path));
    LoadSkin();
}

void TQuillonForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TQuillonForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    // A URL that is not a local file gives an empty string, which still counts toward the one-path
    // limit in DropPaths.
    for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
    event->acceptProposedAction();
    GuardHandler([this, &paths] { DropPaths(paths); });
}

}  // namespace quillon
