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

// The whole file's bytes. Throws FileReadError when the file is missing or unreadable.
std::string ReadFileBytes(const std::string& path);

// Reads the whole file into buffer, whose storage is reused from call to call (it only
// grows), and returns the file's length. Throws FileReadError as ReadFileBytes does.
std::size_t ReadFileInto(const std::string& path, std::vector<std::uint8_t>& buffer);

enum class TextEncoding {
    Cp932,      // the bytes as they are (the settings file)
    Definition  // CP932, or UTF-8 transcoded to CP932 when plainly UTF-8 (setting.txt, language.txt)
};

// Throws FileReadError when the file is missing or unreadable.
std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding);

}  // namespace quillon
