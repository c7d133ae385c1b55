#pragma once
// How a line of a settings (INI) file reads: one rule for every reader of the format (the
// settings themselves, the layout sets, the export), so that what one writes the others find.
#include <string_view>

namespace quillon {

struct ProfileLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;   // a section's or key's name, without the blanks around it
    std::string_view value;  // an entry's value, trimmed
};

// Reads one line as the Windows profile functions do: spaces, tabs and vertical tabs before
// the line and around a name (inside the brackets too) are skipped; a line that
// then starts with ";" is a comment; a section name ends at its first "]", or without one
// at the end of the line; a value loses every kind of blank around it.
ProfileLine ParseProfileLine(std::string_view line);

// What reading skips around a section or key name.
std::string_view TrimProfileName(std::string_view name);

// Section and key names match without regard to ASCII case; the second byte of a
// double-byte character is compared exactly, or different Japanese names would be equal.
bool SameProfileName(std::string_view a, std::string_view b);

}  // namespace quillon
