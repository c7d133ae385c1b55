#include "platform/Profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/LineList.h"
#include "platform/ProfileSyntax.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

// A default loses its trailing spaces only, as with the Windows profile functions.
bool IsSpace(char c) { return c == ' '; }

// New names are written with the spaces around them trimmed; other blanks stay as written.
std::string_view TrimName(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Where a key stands, or would go, in the text: byte offsets of line starts. Only the first
// section of the name counts, as with the Windows profile functions.
struct Location {
    std::optional<std::size_t> header;
    std::optional<std::size_t> entry;
    std::size_t entryEnd = 0;        // the end of the entry's line, before its "\n"
    std::size_t afterLastEntry = 0;  // where a new key of the section goes
};

// Calls visit(start, end) for every line of text, whose lines each end in "\n", until it
// returns false.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!visit(start, end)) return;
        start = end + 1;
    }
}

Location Locate(const std::string& text, std::string_view section, std::string_view key) {
    // Blanks around the names asked for do not count, as around the names in the file.
    section = TrimProfileName(section);
    key = TrimProfileName(key);
    Location loc;
    const std::string_view all(text);
    ForEachLine(text, [&](std::size_t start, std::size_t end) {
        const ProfileLine parsed = ParseProfileLine(all.substr(start, end - start));
        if (!loc.header) {
            if (parsed.kind == ProfileLine::Section && SameProfileName(parsed.name, section)) {
                loc.header = start;
                loc.afterLastEntry = end + 1;
            }
            return true;
        }
        if (parsed.kind == ProfileLine::Section) return false;
        if (parsed.kind == ProfileLine::Entry) {
            loc.afterLastEntry = end + 1;
            if (SameProfileName(parsed.name, key)) {
                loc.entry = start;
                loc.entryEnd = end;
                return false;
            }
        }
        return true;
    });
    return loc;
}

// The text's lines each ending in "\n", whatever ended them in the file, converted in
// place: memory stays that of the file.
std::string NormalizedLines(std::string text) {
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        char c = text[in];
        if (c == '\r') {
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
            c = '\n';
        }
        text[out++] = c;
    }
    text.resize(out);
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

// Like the Windows profile functions, a value enclosed in a pair of quotes is read
// without them.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != s.npos; }

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    // A settings file that cannot be read is an empty one: every key has a default.
    try {
        text_ = NormalizedLines(ReadFileBytes(path_, MaxTextFileBytes));
    } catch (const FileReadError& e) {
        text_.clear();
        if (e.Problem() != FileProblem::Missing) readFailure_ = e.what();
    } catch (const std::exception& e) {
        text_.clear();
        readFailure_ = "Cannot read file \"" + path_ + "\": " + e.what();
    }
}

ProfileFile ProfileFile::FromText(std::string path, std::string_view text) {
    ProfileFile profile;
    profile.path_ = std::move(path);
    profile.text_ = NormalizedLines(std::string(text));
    return profile;
}

std::vector<AnsiString> ProfileFile::Lines() const {
    std::vector<AnsiString> lines;
    ForEachLine(text_, [&](std::size_t start, std::size_t end) {
        lines.emplace_back(text_.substr(start, end - start));
        return true;
    });
    return lines;
}

std::optional<AnsiString> ProfileFile::Find(std::string_view section, std::string_view key) const {
    const Location loc = Locate(text_, section, key);
    if (!loc.entry) return std::nullopt;
    const std::string_view line =
        std::string_view(text_).substr(*loc.entry, loc.entryEnd - *loc.entry);
    return AnsiString(Unquote(ParseProfileLine(line).value));
}

AnsiString ProfileFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    std::optional<AnsiString> value = Find(section, key);
    if (value) return *value;
    // Windows drops a default's trailing spaces.
    while (!def.empty() && IsSpace(def.back())) def.remove_suffix(1);
    return AnsiString(def);
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::optional<AnsiString> value = Find(section, key);
    if (!value || value->empty()) return def;
    return StrToIntDef(*value, def);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        throw ProfileWriteError("Cannot write to the settings file \"" + path_ +
                                "\": a name or value holds a line break");
    }
    const Location loc = Locate(text_, section, key);
    std::string before;
    if (!deferred_) before = text_;

    if (loc.entry) {
        // Keep the key as the file spells it, without the blanks reading skips.
        const std::string_view line =
            std::string_view(text_).substr(*loc.entry, loc.entryEnd - *loc.entry);
        const std::string updated =
            std::string(ParseProfileLine(line).name) + "=" + std::string(value);
        text_.replace(*loc.entry, loc.entryEnd - *loc.entry, updated);
    } else if (loc.header) {
        text_.insert(loc.afterLastEntry,
                     std::string(TrimName(key)) + "=" + std::string(value) + "\n");
    } else {
        // A new section follows the last line directly, as Windows appends it.
        text_ += "[" + std::string(TrimName(section)) + "]\n" + std::string(TrimName(key)) + "=" +
                 std::string(value) + "\n";
    }

    if (deferred_) return;
    try {
        Save();
    } catch (...) {
        // Undo, so that a later successful write does not store this value after all.
        text_ = std::move(before);
        throw;
    }
}

void ProfileFile::Update(const std::function<void(ProfileFile&)>& writes) {
    if (deferred_) {
        writes(*this);
        return;
    }
    std::string before = text_;
    deferred_ = true;
    try {
        writes(*this);
        deferred_ = false;
        Save();
    } catch (...) {
        deferred_ = false;
        text_ = std::move(before);
        throw;
    }
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void ProfileFile::Save() const {
    if (ReadFailed()) {
        throw ProfileWriteError(
            "The settings file \"" + path_ +
            "\" is not written, so that what it holds is kept: " + readFailure_);
    }
    struct stat st {};
    // The mode bits, not access(): the superuser may write anything, but a file marked
    // read-only is the user's wish, as on Windows.
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        throw ProfileWriteError("Cannot write the settings file \"" + path_ +
                                "\": the file is read-only");
    }
    // Written with CR LF, as the Windows profile functions write, so the file can go
    // back and forth between the two systems. A file the next start would refuse to read
    // is never written: the one there keeps the settings.
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
    const std::uint64_t size = text_.size() + lineCount;
    if (size > MaxTextFileBytes) {
        throw ProfileWriteError("Cannot write the settings file \"" + path_ + "\": it would have " +
                                std::to_string(size) + " bytes, more than the " +
                                std::to_string(MaxTextFileBytes) + " bytes it may have");
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    ForEachLine(text_, [&](std::size_t start, std::size_t end) {
        bytes.append(text_, start, end - start);
        bytes += "\r\n";
        return true;
    });
    std::string why;
    if (!ReplaceFileContents(path_, bytes, &why)) {
        throw ProfileWriteError("Cannot write the settings file \"" + path_ + "\": " + why);
    }
}

}  // namespace quillon
