/*
 * Reads the text of a check configuration into severities and ignore patterns, and answers from
 * them how much a finding weighs and whether a path is left out. ParseCheckConfig walks the text
 * once, remembering the section it is in; a line it does not understand becomes a Configuration
 * finding in Problems and reading goes on. Ignores hands its patterns to PatternMatches, which
 * cuts the path into its folders and names and lets Glob settle one pattern against one piece.
 */
#include "cli/CheckConfig.h"

#include <functional>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/ProfileSyntax.h"

namespace quillon {

namespace {

// "*" and "?" within one name; "**" across names. Each pair of places in the pattern and
// the text is settled once, so that no pattern takes longer than their product.
bool Glob(std::string_view pattern, std::string_view text) {
    // Both places run from 0 to the size itself, the end being a place too, hence the added one in
    // each direction.
    const std::size_t columns = text.size() + 1;
    // 0 unknown, 1 matches, 2 does not.
    std::vector<unsigned char> known((pattern.size() + 1) * columns, 0);
    std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t p, std::size_t t) {
        // The table does not grow after this, so the reference stays good through the recursive
        // calls below.
        unsigned char& memo = known[p * columns + t];
        if (memo) return memo == 1;
        bool result = false;
        if (p == pattern.size()) {
            result = t == text.size();
        } else if (pattern.substr(p).starts_with("**")) {
            // "**/" also matches no folder at all.
            result = (pattern.substr(p + 2).starts_with('/') && match(p + 3, t)) ||
                     match(p + 2, t) || (t < text.size() && match(p, t + 1));
        } else if (pattern[p] == '*') {
            // The star either ends here or takes one more character, but never a "/": "*.psd"
            // matches "a.psd" and not "b/a.psd".
            result = match(p + 1, t) || (t < text.size() && text[t] != '/' && match(p, t + 1));
        } else if (t < text.size() &&
                   (pattern[p] == '?' ? text[t] != '/' : pattern[p] == text[t])) {
            result = match(p + 1, t + 1);
        }
        memo = result ? 1 : 2;
        return result;
    };
    return match(0, 0);
}

Finding Problem(const std::string& path, int line, std::string_view entry) {
    Finding finding;
    finding.Problem = Finding::Kind::Configuration;
    finding.Path = path;
    finding.Line = line;
    finding.Entry = std::string(entry);
    return finding;
}

// The result looks into the caller's text. A carriage return is cut at the end, so files with CRLF
// line ends read the same.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

const char* SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Off:
            return "off";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "error";
}

// A kind the configuration does not name counts as an error; an entry can only confirm or lower
// that.
Severity CheckConfig::Of(Finding::Kind kind) const {
    const auto found = Kinds.find(kind);
    return found == Kinds.end() ? Severity::Error : found->second;
}

bool CheckConfig::Ignores(std::string_view path) const {
    for (const std::string& pattern : Ignore) {
        if (PatternMatches(pattern, path)) return true;
    }
    return false;
}

bool PatternMatches(std::string_view pattern, std::string_view path) {
    const std::string p = AsciiLowered(pattern.starts_with('/') ? pattern.substr(1) : pattern);
    std::string text = AsciiLowered(path);
    while (text.ends_with('/')) text.pop_back();
    // Without this, "*" would match the empty path.
    if (p.empty() || text.empty()) return false;
    const bool anyName = p.find('/') == std::string::npos;
    // The path itself and each folder it lies in; without "/", each name alone.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view whole = std::string_view(text).substr(0, slash);
        const std::string_view name = std::string_view(text).substr(start, slash - start);
        if (Glob(p, anyName ? name : whole)) return true;
        // After the last name slash is the size, so start passes it and the loop ends.
        start = slash + 1;
    }
    return false;
}

CheckConfig ParseCheckConfig(const std::string& path, std::string_view text) {
    CheckConfig config;
    config.Path = path;
    enum class Section { None, Kinds, Ignore, Unknown } section = Section::None;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a line feed ends at the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = Trimmed(text.substr(start, end - start));
        start = end + 1;
        ++number;
        const ProfileLine line = ParseProfileLine(raw);
        if (line.kind == ProfileLine::Section) {
            if (SameProfileName(line.name, "Kinds")) {
                section = Section::Kinds;
            } else if (SameProfileName(line.name, "Ignore")) {
                section = Section::Ignore;
            } else {
                section = Section::Unknown;
                config.Problems.push_back(Problem(path, number, raw));
            }
            continue;
        }
        if (line.kind != ProfileLine::Entry) {
            // Blank lines and comments say nothing; anything else is not understood.
            if (!raw.empty() && !raw.starts_with(';') && !raw.starts_with('#')) {
                config.Problems.push_back(Problem(path, number, raw));
            }
            continue;
        }
        switch (section) {
            case Section::Kinds: {
                const Finding::Kind* kind = nullptr;
                for (const Finding::Kind& k : FindingKinds()) {
                    if (SameProfileName(line.name, FindingKindName(k))) kind = &k;
                }
                const std::string value = AsciiLowered(line.value);
                const bool known = value == "off" || value == "warning" || value == "error";
                // Name and value must both be known; else a severity set by an earlier line stays.
                // A kind named twice keeps the later value.
                if (!kind || !known) {
                    config.Problems.push_back(Problem(path, number, raw));
                    break;
                }
                config.Kinds[*kind] = value == "off"       ? Severity::Off
                                      : value == "warning" ? Severity::Warning
                                                           : Severity::Error;
                break;
            }
            case Section::Ignore:
                // The key is not looked at, so two lines with the same key both add a pattern.
                if (!line.value.empty()) config.Ignore.emplace_back(line.value);
                break;
            case Section::Unknown:
                break;  // the section's line was said already
            case Section::None:
                config.Problems.push_back(Problem(path, number, raw));
                break;
        }
    }
    return config;
}

}  // namespace quillon
