#include "platform/Profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/LineList.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

// Around values the Windows profile functions trim every kind of blank; around section and
// key names, and at the end of a default, spaces only: a tab or vertical tab there is part
// of the name (written as it is) or of the default (returned as it is).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsSpace(char c) { return c == ' '; }

std::string_view Trim(std::string_view s, bool (*blank)(char) = IsBlank) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimName(std::string_view s) { return Trim(s, IsSpace); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names match without regard to ASCII case, but the second byte of a double-byte
// character is compared exactly: folding it would make different Japanese names equal.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size()) {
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

struct ParsedLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // an entry's value, trimmed
};

ParsedLine Parse(std::string_view line) {
    ParsedLine parsed;
    // Leading tabs belong to a key's name as the writer wrote it.
    std::string_view text = TrimName(line);
    if (text.empty() || text.front() == ';') return parsed;
    if (text.front() == '[') {
        // The name ends at the first "]" that is a character of its own, not the second
        // byte of a double-byte character; without one it runs to the end of the line.
        std::size_t close = std::string_view::npos;
        for (std::size_t i = 1; i < text.size();) {
            if (text[i] == ']') {
                close = i;
                break;
            }
            i += IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        }
        parsed.kind = ParsedLine::Section;
        parsed.name =
            TrimName(text.substr(1, close == std::string_view::npos ? close : close - 1));
        return parsed;
    }
    // "=" is never the second byte of a double-byte character, so a byte search is safe.
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = ParsedLine::Entry;
    parsed.name = TrimName(text.substr(0, eq));
    parsed.value = Trim(text.substr(eq + 1));
    return parsed;
}

// Where a key stands, or would go, among the lines. Only the first section of the name
// counts, as with the Windows profile functions.
struct Location {
    std::optional<std::size_t> header;
    std::optional<std::size_t> entry;
    std::size_t afterLastEntry = 0;  // where a new key of the section goes
};

Location Locate(const std::vector<AnsiString>& lines, std::string_view section,
                std::string_view key) {
    // Spaces around the names asked for do not count, as around the names in the file.
    section = TrimName(section);
    key = TrimName(key);
    Location loc;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = Parse(lines[i]);
        if (!loc.header) {
            if (parsed.kind == ParsedLine::Section && SameName(parsed.name, section)) {
                loc.header = i;
                loc.afterLastEntry = i + 1;
            }
            continue;
        }
        if (parsed.kind == ParsedLine::Section) break;
        if (parsed.kind == ParsedLine::Entry) {
            loc.afterLastEntry = i + 1;
            if (SameName(parsed.name, key)) {
                loc.entry = i;
                break;
            }
        }
    }
    return loc;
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

// A temporary file beside the one it will replace; removed unless committed.
class TempFile {
public:
    explicit TempFile(const std::string& target) : name_(target + ".tmp-XXXXXX") {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return created_; }
    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }

    // A failed close can mean that the data never reached the disk.
    bool Close() {
        int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }
    void Commit() { committed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that the write replaces: the target of a symbolic link rather than the
// link itself, so that a linked settings file stays linked.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

mode_t ModeForNewFile() {
    // umask can only be read by setting it; the program has one thread.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename has happened; this only hastens its durability
    ::fsync(fd);
    ::close(fd);
}

// Temporary files of writes that were killed before their rename: named as TempFile
// names them, regular, and older than any running write could be.
void RemoveLeftovers(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const time_t oldest = ::time(nullptr) - ProfileFile::LeftoverAgeSeconds;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_mtime >= oldest) {
            continue;
        }
        // Another program's file of this name is no worse off: it would be a leftover too.
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    // A settings file that cannot be read is an empty one: every key has a default.
    try {
        lines_ = SplitLines(ReadFileBytes(path_, MaxTextFileBytes));
    } catch (const FileReadError& e) {
        lines_.clear();
        if (e.Problem() != FileProblem::Missing) readFailure_ = e.what();
    } catch (const std::exception& e) {
        lines_.clear();
        readFailure_ = "Cannot read file \"" + path_ + "\": " + e.what();
    }
}

ProfileFile ProfileFile::FromText(std::string path, std::string_view text) {
    ProfileFile profile;
    profile.path_ = std::move(path);
    profile.lines_ = SplitLines(text);
    return profile;
}

std::optional<AnsiString> ProfileFile::Find(std::string_view section, std::string_view key) const {
    Location loc = Locate(lines_, section, key);
    if (!loc.entry) return std::nullopt;
    return AnsiString(Unquote(Parse(lines_[*loc.entry]).value));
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
    const Location loc = Locate(lines_, section, key);
    const std::size_t oldSize = lines_.size();
    std::optional<AnsiString> replaced;

    if (loc.entry) {
        // Keep the key as the file spells it.
        AnsiString& line = lines_[*loc.entry];
        AnsiString updated = AnsiString(Parse(line).name) + "=" + AnsiString(value);
        replaced = std::exchange(line, std::move(updated));
    } else if (loc.header) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(loc.afterLastEntry),
                      AnsiString(TrimName(key)) + "=" + AnsiString(value));
    } else {
        // A new section follows the last line directly, as Windows appends it.
        lines_.push_back("[" + AnsiString(TrimName(section)) + "]");
        lines_.push_back(AnsiString(TrimName(key)) + "=" + AnsiString(value));
    }

    if (deferred_) return;
    try {
        Save();
    } catch (...) {
        // Undo, so that a later successful write does not store this value after all.
        if (replaced) {
            lines_[*loc.entry] = std::move(*replaced);
        } else if (loc.header) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(loc.afterLastEntry));
        } else {
            lines_.resize(oldSize);
        }
        throw;
    }
}

void ProfileFile::Update(const std::function<void(ProfileFile&)>& writes) {
    if (deferred_) {
        writes(*this);
        return;
    }
    std::vector<AnsiString> before = lines_;
    deferred_ = true;
    try {
        writes(*this);
        deferred_ = false;
        Save();
    } catch (...) {
        deferred_ = false;
        lines_ = std::move(before);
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
        throw ProfileWriteError("The settings file \"" + path_ +
                                "\" is not written, so that what it holds is kept: " +
                                readFailure_);
    }
    const std::string target = ReplacedFile(path_);
    auto fail = [&](int err) {
        return ProfileWriteError("Cannot write the settings file \"" + path_ +
                                 "\": " + std::strerror(err));
    };
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // The mode bits, not access(): the superuser may write anything, but a file marked
    // read-only is the user's wish, as on Windows.
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        throw ProfileWriteError("Cannot write the settings file \"" + path_ +
                                "\": the file is read-only");
    }
    RemoveLeftovers(target);

    // Written with CR LF, as the Windows profile functions write, so the file can go
    // back and forth between the two systems.
    std::string bytes;
    std::size_t total = 0;
    for (const AnsiString& line : lines_) total += line.size() + 2;
    bytes.reserve(total);
    for (const AnsiString& line : lines_) {
        bytes += line;
        bytes += "\r\n";
    }

    TempFile temp(target);
    if (!temp.Created()) throw fail(errno);

    mode_t mode = exists ? (st.st_mode & 07777) : ModeForNewFile();
    // A file system without permissions refuses this; the content still matters more.
    (void)::fchmod(temp.Fd(), mode);

    if (!WriteAll(temp.Fd(), bytes) || ::fsync(temp.Fd()) != 0) throw fail(errno);
    if (!temp.Close()) throw fail(errno);
    if (::rename(temp.Name().c_str(), target.c_str()) != 0) throw fail(errno);
    temp.Commit();
    SyncFolderOf(target);
}

}  // namespace quillon
