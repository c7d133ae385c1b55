#pragma once
// The layout sets of the user, kept in the settings file as sections "Set1" to "Set9",
// one line per window: name=left,top,shown.
#include <string>
#include <string_view>
#include <vector>

#include "definition/Model.h"
#include "platform/AnsiString.h"

namespace quillon {

class ProfileFile;

// The layout set a section of the settings file holds: "Set1" to "Set9", in any case and
// with the blanks the profile functions skip, give 0 to 8; other sections give -1. Throws
// ConvertError for a "Set" section whose number does not read.
int LayoutSetOfSection(std::string_view sectionName);

// The lines of the sections "Set1" to "Set9" of a settings file's text, found as the
// layout-set reader finds them, each ending in CR LF; nothing else of the file.
AnsiString UserLayoutSetSections(std::string_view settingsText);

// Reads the "[Set1]" to "[Set9]" sections from the lines of the settings file into sets
// 0 to 8. Reading stops silently at the first line it cannot read; what was read before
// stays. Returns false when it stopped early.
bool ReadLayoutSets(const std::vector<AnsiString>& lines, LayoutSetArray& sets);

// The same from the settings file itself; a missing file reads nothing. With problem, why
// the file could not be read (missing, not a regular file, cannot be opened or read, too
// large) goes there in one line; it is left empty when the file could be read.
bool ReadLayoutSetsFromFile(const std::string& settingsPath, LayoutSetArray& sets,
                            std::string* problem = nullptr);

// "left,top,1" or "left,top,0".
AnsiString LayoutSetValue(const vWindow& window);

// Writes every window's place into section "Set" + (setIndex + 1), in list order.
// Throws ProfileWriteError when the file cannot be written.
void WriteLayoutSet(ProfileFile& ini, int setIndex, const std::vector<vWindow>& windows);

}  // namespace quillon
