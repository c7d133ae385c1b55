/*
 * Fixes the program's path and folder at construction, Executable first because Folder is cut from
 * it; the settings path is worked out on each call.
 */
#include "session/ProgramFiles.h"

#include "platform/Paths.h"
#include "session/SettingsLocation.h"

namespace quillon {

ProgramFiles::ProgramFiles(const std::string& executablePath)
    : Executable(executablePath.empty() ? ExecutablePath() : executablePath),
      Folder(Executable.substr(0, Executable.rfind('/') + 1)) {}

std::string ProgramFiles::Settings() const { return SettingsFileLocation(Executable); }

}  // namespace quillon
