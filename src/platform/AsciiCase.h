#pragma once
// Skins come from Windows, whose file, section and face names match without regard to ASCII
// case: the one folding of that rule. Bytes above 0x7F are never folded, so a CP932 or UTF-8
// name keeps its multi-byte characters apart.
#include <string>
#include <string_view>

namespace quillon {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace quillon
