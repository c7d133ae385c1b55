#pragma once
// Outside text as the program shows it. A file name or definition line comes from whoever
// made the skin: on a terminal or in a report it must not forge lines, move the cursor or
// send escape sequences, and a message must not grow with it.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/AnsiString.h"
#include "platform/Utf8.h"

namespace quillon {

// UTF-8 text for a line of terminal output: tab, line feed and carriage return as \t, \n
// and \r, other control characters (C0, DEL, C1) and bytes that are not UTF-8 as \xNN.
// Everything else, a backslash included, stays as it is.
std::string EscapeForTerminal(std::string_view text);

// A JSON string literal of text, quotes included, that is always valid UTF-8: a byte that
// is not UTF-8 becomes U+FFFD; "<" is escaped, so that it may stand inside an HTML script.
std::string JsonString(std::string_view text);
// `"key": "text"`, followed by `, "keyHex": "..."` with the exact bytes in hexadecimal
// when text is not UTF-8, so that such a name can still be found on disk.
std::string JsonMember(std::string_view key, std::string_view text);

// How many characters of a quoted line a message shows.
constexpr std::size_t MaxQuotedCharacters = 200;

// A CP932 line as a message quotes it: control characters escaped as in EscapeForTerminal,
// cut after maxCharacters characters (a double-byte character is one) with an ellipsis.
AnsiString QuotedCp932Line(std::string_view cp932, std::size_t maxCharacters = MaxQuotedCharacters);

}  // namespace quillon
