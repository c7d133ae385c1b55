#pragma once
// Texts of the definition, language and settings files are byte strings in CP932
// (Shift-JIS). They are converted only at the edges: to QString for the screen and to
// UTF-8 for file-system paths.
#include <string>

namespace quillon {

using AnsiString = std::string;

// True when byte b can start a double-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace quillon
