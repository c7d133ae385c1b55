#pragma once
// Where the settings file lives, and the scene sizes it may store.
#include <string>

#include "platform/AnsiString.h"

namespace quillon {

// The settings file of the program at executablePath: beside it, named after it, when
// that folder can be written; otherwise under the user's configuration folder.
std::string SettingsFileLocation(const std::string& executablePath);

// The rule itself: xdgConfigHome and home as the environment gives them (may be null).
// Makes the configuration folder when it is chosen.
std::string SettingsFileLocationFor(const std::string& executablePath, bool folderWritable,
                                    const char* xdgConfigHome, const char* home);

// A stored client width or height brought within what a scene can be: 1 to 16384 pixels.
// Anything outside comes from a damaged file.
int ClampClientSide(int side);

// The scene's size when no stored size or option gives another.
constexpr int DefaultSceneWidth = 848;
constexpr int DefaultSceneHeight = 564;

}  // namespace quillon
