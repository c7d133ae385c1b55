#pragma once
// A text file read whole and split into lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnsiString.h"

namespace quillon {

// Splits at CR LF, LF or CR. A line end at the very end of the text makes no further
// empty line; an empty text has no lines.
std::vector<AnsiString> SplitLines(std::string_view text);

// No definition, language or settings file comes near this; a larger one is damaged or
// hostile, and reading it whole would only exhaust the memory.
constexpr std::uint64_t MaxTextFileBytes = 64ull << 20;

// The whole file's bytes. Throws FileReadError (see InputFile) when the file is missing,
// not a regular file, unreadable, or larger than maxSize bytes, also when it grows past
// maxSize while it is read.
std::string ReadFileBytes(const std::string& path, std::uint64_t maxSize = UINT64_MAX);

// Reads the whole file into buffer, whose storage is reused from call to call (it only
// grows), and returns the file's length. Throws FileReadError as ReadFileBytes does.
std::size_t ReadFileInto(const std::string& path, std::vector<std::uint8_t>& buffer,
                         std::uint64_t maxSize = UINT64_MAX);

enum class TextEncoding {
    Cp932,      // the bytes as they are (the settings file)
    Definition  // CP932, or UTF-8 transcoded to CP932 when plainly UTF-8 (setting.txt, language.txt)
};

// Throws FileReadError when the file is missing, unreadable, or larger than
// MaxTextFileBytes.
std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding);

}  // namespace quillon
