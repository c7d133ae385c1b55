#pragma once
// Where the settings file lives, and the scene sizes it may store.
#include <string>

#include "platform/AnsiString.h"

namespace quillon {

// The name of the program, whichever of its executables runs; its settings file is named
// after it.
inline constexpr const char* ProgramName = "quillon";

// The settings file of the program at executablePath, quillon.ini: beside it for a copy the
// user built or unpacked; under the user's configuration folder for a program installed for
// all users. A file there named after the executable itself, where no quillon.ini is, is
// taken over (renamed) once: the window kept its settings under its own name before.
std::string SettingsFileLocation(const std::string& executablePath);

// What the rule needs to know of the folder holding the executable.
struct ProgramFolder {
    bool Writable = false;            // the running user can create files in it
    bool OwnedByRootForUser = false;  // it belongs to root, and the program runs as another user
};

// The rule itself: xdgConfigHome and home as the environment gives them (may be null).
// A program under /usr/ is a system installation even when root, who can write there, runs
// it. Makes the configuration folder when it is chosen.
// When the user's own file does not exist yet but one lies beside the program (an
// installation that ships settings), the user's file starts as a copy of it.
std::string SettingsFileLocationFor(const std::string& executablePath, ProgramFolder folder,
                                    const char* xdgConfigHome, const char* home);

// A stored client width or height brought within what a scene can be: 1 to 16384 pixels.
// Anything outside comes from a damaged file.
int ClampClientSide(int side);

// A folder path as the settings file stores it: a file carried over from Windows holds
// CP932, which is read as such when the bytes are not UTF-8; a path that converts only
// with replacements is given back as it is (the caller then falls back to a default).
std::string StoredFolderPath(const AnsiString& stored);

// The scene's size when no stored size or option gives another.
constexpr int DefaultSceneWidth = 848;
constexpr int DefaultSceneHeight = 564;

}  // namespace quillon
