/*
 * Turns text into a 32-bit int through one parser that reports failure by its return value. The
 * two entry points differ only in what they make of a failure: one throws with the text quoted,
 * the other hands back the caller's default.
 */
#include "platform/StrToInt.h"

#include <cstdint>
#include <string>

#include "platform/Errors.h"

namespace quillon {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value, or nothing for a text that is not an integer of 32 bits.
bool TryParse(std::string_view s, int& out) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string_view rest = s.substr(i);
    constexpr std::int64_t kMax = INT32_MAX;

    std::size_t hexStart = std::string_view::npos;
    // A sign is looked for only after the hexadecimal branch, so "-$10" fails at the "$".
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hexStart = 1;
    } else if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hexStart = 2;
    }
    if (hexStart != std::string_view::npos) {
        std::string_view digits = rest.substr(hexStart);
        if (digits.empty()) return false;
        std::int64_t v = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + d;
            // Checked after each digit, so v stays far below the 64-bit limit however long the
            // text is; "$80000000" is refused, not wrapped to a negative number.
            if (v > kMax) return false;
        }
        out = static_cast<int>(v);
        return true;
    }

    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return false;
    std::int64_t v = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One past the maximum gets through here because the sign is not applied yet:
        // "-2147483648" needs it, and the check after the negation refuses "2147483648".
        if (v > kMax + 1) return false;
    }
    if (negative) v = -v;
    if (v > kMax) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int StrToInt(std::string_view text) {
    int value = 0;
    if (!TryParse(text, value)) {
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    }
    return value;
}

int StrToIntDef(std::string_view text, int def) noexcept {
    int value = 0;
    return TryParse(text, value) ? value : def;
}

}  // namespace quillon
