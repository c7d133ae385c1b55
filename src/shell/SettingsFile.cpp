/*
 * Derives the settings file's path from the executable's, and takes the default folders from Qt.
 */
#include "shell/SettingsFile.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/Paths.h"
#include "platform/qt/QtText.h"

namespace quillon {

std::string SettingsFileLocation(const std::string& executablePath) {
    return SettingsPathFor(executablePath);
}

AnsiString DefaultOpenDir1() { return PathFromQString(QDir::homePath()); }

AnsiString DefaultOpenDir2() {
    // Qt returns an empty string when it cannot determine the location.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return PathFromQString(documents.isEmpty() ? QDir::homePath() : documents);
}

}  // namespace quillon
