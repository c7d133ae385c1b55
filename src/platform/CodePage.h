#pragma once
// CP932 <-> UTF-8 through iconv. Neither direction ever fails: a byte or character that
// has no counterpart is replaced visibly (U+FFFD towards UTF-8, "?" towards CP932).
#include <string>
#include <string_view>

#include "platform/AnsiString.h"

namespace quillon {

std::string Cp932ToUtf8(std::string_view cp932);
AnsiString Utf8ToCp932(std::string_view utf8);

// True for a text that is plainly UTF-8: it starts with a UTF-8 byte-order mark, or it
// is valid UTF-8 and holds at least one multi-byte sequence.
bool IsPlainlyUtf8(std::string_view bytes);

// The bytes of a definition or language file as CP932: a plainly UTF-8 file is
// transcoded (its byte-order mark dropped); any other file is taken as CP932 already.
AnsiString DefinitionTextToCp932(std::string_view bytes);

}  // namespace quillon
