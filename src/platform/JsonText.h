#pragma once
// Text as a JSON string literal, for the program's JSON output.
#include <string>
#include <string_view>

namespace quillon {

// text (UTF-8) quoted, with quotes, backslashes and control characters escaped; "<" is
// escaped too, so that the literal may stand inside an HTML script.
std::string JsonString(std::string_view text);

}  // namespace quillon
