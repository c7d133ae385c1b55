#pragma once
// The integer conversion that every numeric field of the program's files goes through:
// optional leading spaces, then an optional sign and decimal digits, or "$", "x" or "0x"
// followed by hexadecimal digits, and nothing else; the value must fit in 32 bits.
#include <string_view>

namespace quillon {

// Throws ConvertError when the text is not such an integer.
int StrToInt(std::string_view text);

// The value of the text, or def when it is not an integer.
int StrToIntDef(std::string_view text, int def) noexcept;

}  // namespace quillon
