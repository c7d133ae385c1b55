#pragma once
// A place in a file as compilers and editors write it, so that a terminal or an editor can
// jump there: "file:line", and "file:line: message".
#include <string>
#include <string_view>

namespace quillon {

inline std::string FileLine(std::string_view file, int line) {
    return std::string(file) + ':' + std::to_string(line);
}

inline std::string FileLineMessage(std::string_view file, int line, std::string_view message) {
    return FileLine(file, line) + ": " + std::string(message);
}

}  // namespace quillon
