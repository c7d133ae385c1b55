/*
 * Asks Qt for the user's folders and converts them to the program's path strings, with home
 * replacing an empty documents location.
 */
#include "ui/DefaultFolders.h"

#include <QDir>
#include <QStandardPaths>

#include "ui/QtText.h"

namespace quillon {

AnsiString DefaultOpenDir1() { return PathFromQString(QDir::homePath()); }

AnsiString DefaultOpenDir2() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return PathFromQString(documents.isEmpty() ? QDir::homePath() : documents);
}

}  // namespace quillon
