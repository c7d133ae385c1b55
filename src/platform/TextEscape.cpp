/*
 * Makes text of unknown content fit to show or embed. The terminal and JSON functions walk their
 * input as UTF-8, copying valid multi-byte sequences and replacing bytes that form none, while the
 * quoting function walks CP932 and cuts long text. The terminal and CP932 functions share one set
 * of control escapes, so a control character looks the same in both.
 */
#include "platform/TextEscape.h"

#include <cstdint>
#include <cstdio>

#include "platform/CodePage.h"

namespace quillon {

namespace {

// Takes an unsigned byte, so that %02X gives exactly two digits: 0x1B becomes "\x1B", four
// characters that fit the buffer with their terminator.
void AppendHexEscape(std::string& out, unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
    out += buffer;
}

// Control characters as C escapes; false when c is none.
bool AppendControlEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) {
        AppendHexEscape(out, c);
        return true;
    }
    return false;
}

// The CP932 ellipsis "…".
constexpr std::string_view kEllipsis = "\x81\x63";

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        // Length 0 means no valid sequence starts here. Only this one byte is consumed, so a valid
        // character right after it is still recognised.
        if (length == 0) {
            AppendHexEscape(out, c);
            ++i;
        } else if (length == 1) {
            if (!AppendControlEscape(out, c)) out += static_cast<char>(c);
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, CSI among them.
            AppendHexEscape(out, c);
            AppendHexEscape(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            // Each invalid byte becomes one replacement character, which loses its value;
            // JsonMember keeps the bytes in a second member for that reason.
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // "<" too, so that the literal may stand inside an HTML script.
                if (c < 0x20 || c == 0x7F || c == '<') {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    return out + "\"";
}

std::string JsonMember(std::string_view key, std::string_view text) {
    std::string out = JsonString(key) + ": " + JsonString(text);
    // Text that is valid UTF-8 needs one member only. Otherwise a second, named key plus "Hex",
    // carries the exact bytes, so the byte 0x8F adds "8f". The braces around the members are left
    // to the caller.
    if (IsUtf8(text)) return out;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return out + ", " + JsonString(std::string(key) + "Hex") + ": \"" + hex + "\"";
}

AnsiString QuotedCp932Line(std::string_view cp932, std::size_t maxCharacters) {
    AnsiString out;
    std::size_t characters = 0;
    std::size_t i = 0;
    // The limit counts source characters, not output bytes: a double-byte character counts as one,
    // and so does a control character that grows to "\x1B".
    while (i < cp932.size() && characters < maxCharacters) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        if (IsCp932LeadByte(c) && i + 1 < cp932.size()) {
            out.append(cp932.substr(i, 2));
            i += 2;
        } else {
            if (!AppendControlEscape(out, c)) out += static_cast<char>(c);
            ++i;
        }
        ++characters;
    }
    // Added only when input is left over, and on top of the limit: "abcd" with a limit of 3 gives
    // "abc" and the ellipsis, while "abc" stays as it is.
    if (i < cp932.size()) out += kEllipsis;
    return out;
}

}  // namespace quillon
