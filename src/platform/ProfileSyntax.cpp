/*
 * Splits one line of a settings file into a kind, a name and a value, and compares names by the
 * same rules. The results are views into the caller's line, so they hold only as long as its text
 * does. Both the parser and the name comparison step over CP932 double-byte characters whole,
 * because a second byte can look like an ASCII letter or bracket.
 */
#include "platform/ProfileSyntax.h"

#include "platform/AnsiString.h"
#include "platform/AsciiCase.h"

namespace quillon {

namespace {

bool IsNameBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }
bool IsValueBlank(char c) { return IsNameBlank(c) || c == '\f'; }

std::string_view Trim(std::string_view s, bool (*blank)(char)) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view TrimProfileName(std::string_view name) { return Trim(name, IsNameBlank); }

bool SameProfileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size()) {
        // The sizes are equal, so b[i + 1] exists wherever a[i + 1] does. A lead byte that ends
        // the name is compared alone, and i then passes the end, which stops the loop.
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i]) return false;
            if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
            i += 2;
            continue;
        }
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        ++i;
    }
    return true;
}

ProfileLine ParseProfileLine(std::string_view line) {
    ProfileLine parsed;
    std::string_view text = line;
    while (!text.empty() && IsNameBlank(text.front())) text.remove_prefix(1);
    if (text.empty() || text.front() == ';') return parsed;
    if (text.front() == '[') {
        // The name ends at the first "]" that is a character of its own, not the second
        // byte of a double-byte character.
        std::size_t close = std::string_view::npos;
        for (std::size_t i = 1; i < text.size();) {
            if (text[i] == ']') {
                close = i;
                break;
            }
            i += IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        }
        parsed.kind = ProfileLine::Section;
        // In "[ab]" close is 3, so two characters are taken from index 1; without a bracket, npos
        // takes the rest of the line.
        parsed.name =
            TrimProfileName(text.substr(1, close == std::string_view::npos ? close : close - 1));
        return parsed;
    }
    // "=" is never the second byte of a double-byte character, so a byte search is safe.
    const std::size_t eq = text.find('=');
    // A line without "=" stays Other, while "=x" is an Entry with an empty name.
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = ProfileLine::Entry;
    parsed.name = TrimProfileName(text.substr(0, eq));
    parsed.value = Trim(text.substr(eq + 1), IsValueBlank);
    return parsed;
}

}  // namespace quillon
