#pragma once
// The one check of UTF-8 sequences: names, paths and texts are told UTF-8 by it everywhere.
#include <cstddef>
#include <string_view>

namespace quillon {

// Length of the valid UTF-8 sequence at the start of text (1 to 4), or 0 when it is not
// one (or text is empty): overlong forms, surrogates and values above U+10FFFF are refused.
std::size_t Utf8SequenceLength(std::string_view text);

// Whether the whole text is valid UTF-8 (an empty text is).
bool IsUtf8(std::string_view text);

}  // namespace quillon
