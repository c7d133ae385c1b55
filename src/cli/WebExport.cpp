#include "cli/WebExport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/HeadlessModes.h"
#include "cli/PageNonce.h"
#include "definition/Messages.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "platform/Utf8.h"
#include "session/LanguageTexts.h"
#include "session/PageLimits.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "text/FontSubset.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;

// The page's files as make web builds them, found beside the program, and the folder of its
// whole fonts, one script each.
const char* const kPageFiles[] = {"index.html", "page.css", "page.js", "quillon.js", "fonts.js"};
constexpr std::string_view kFontFolder = "fonts";
// Where index.html takes the exported skin's script.
constexpr std::string_view kSkinMarker = "<!-- exported skin -->";

// A backdrop is read as a picture is; a file of the page as one of the skin's might be.
constexpr std::uint64_t kMaxFileBytes = PageMaxFileBytes;
constexpr std::uint64_t kMaxSkinBytes = PageMaxScriptBytes;
constexpr std::uint64_t kMaxCompanionBytes = 64ull << 20;
constexpr std::uint64_t kMaxFontBytes = 64ull << 20;
// The page lists the pictures no line names as the file check does, by name and size alone;
// beyond this many, none (a skin folder can lie among thousands of other pictures).
constexpr std::size_t kMaxUnusedCarried = 1000;

std::string Base64(std::string_view bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += table[v >> 18];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[v >> 18];
        out += table[v >> 12 & 63];
        out += i + 1 < bytes.size() ? table[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// The whole file through the program's one reader; throws FileReadError.
std::string ReadWhole(const std::string& path, std::uint64_t maxSize) {
    InputFile file(path, maxSize);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// Only the layout sets of a settings file go into a page that others will see: the rest
// holds the user's folders and window places.
std::string LayoutSetSections(const std::string& ini) { return PublishedLayoutSets(ini); }

// One thing the export says: a text of the command's language (its "%1" the count), what
// becomes of it when it is about one file, and the path it concerns.
struct Said {
    MoreText What = MoreText::WebFileUnwritable;
    std::string Place;
    std::optional<MoreText> Then;
    std::size_t Count = 0;
};

void Say(ComposedSkin& composed, const Said& said) {
    AnsiString text = composed.Texts()[said.What];
    if (const std::size_t at = text.find("%1"); at != AnsiString::npos)
        text.replace(at, 2, std::to_string(said.Count));
    if (said.Then) text += "\n" + composed.Texts()[*said.Then];
    composed.Say(text, said.Place);
}

void Say(ComposedSkin& composed, MoreText what, const std::string& place) {
    Say(composed, Said{what, place, {}});
}

// The reason a write gives when a signal asked the export to stop.
constexpr const char* kStopped = "stopped";

// What makes a manifest one of ours: an earlier export may be replaced whole.
constexpr std::string_view kExportMark = "\"export\": \"quillon --web\"";

// A text as a script string: JSON's escapes, and no "$", "`" or "<" as itself, so that
// nothing reading the script as a shell or as markup finds a command or a tag in a name.
std::string ScriptString(std::string_view text) {
    std::string out;
    for (const char c : JsonString(text)) {
        switch (c) {
            case '$':
                out += "\\u0024";
                break;
            case '`':
                out += "\\u0060";
                break;
            case '<':
                out += "\\u003c";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A file the page gets: its name there (relative to the skin folder), the file the load
// used, and whether its bytes go along or only its size (a picture the core refuses by its
// size, a file whose presence alone the load looked at).
struct Carried {
    std::string Name;
    std::string Source;
    std::uint64_t Size = 0;
    bool Bytes = false;
};

// A name component that is not UTF-8 goes by its CP932 reading, the spelling the loader
// finds such a file by.
std::string PageName(const std::string& relative) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        std::size_t slash = relative.find('/', at);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(at, slash - at);
        out += IsUtf8(part) ? part : Cp932ToUtf8(part);
        if (slash == relative.size()) return out;
        out += '/';
        at = slash + 1;
    }
}

// Notes the spelling of name and of each folder above it under its folded form; false when
// the folded form was met spelled otherwise.
bool Spelled(const std::string& name, std::map<std::string, std::string>& spellings) {
    for (std::size_t end = name.find('/');; end = name.find('/', end + 1)) {
        const std::string prefix = name.substr(0, end);
        const auto [it, fresh] = spellings.try_emplace(AsciiLowered(prefix), prefix);
        if (!fresh && it->second != prefix) return false;
        if (end == std::string::npos) return true;
    }
}

// The files the page gets, and the notes of those it cannot get that the scene does not
// need.
struct CarriedSet {
    std::vector<Carried> Files;
    std::vector<Said> LeftOut;
};

// The files of the loaded skin that the page needs, each under the name that the page's load
// resolves the same way: only what the load used, through a linked folder as the load
// followed it. A file the scene is drawn from under a name the page reads otherwise makes a
// skin the page cannot open (false, with the problem); a file whose presence alone the load
// looked at is left out, and said.
bool CarriedFiles(const SkinSession& session, CarriedSet& out, Said& problem) {
    const std::string& skinDir = session.Model().SkinDir;
    std::vector<UsedFile> usedFiles = session.FilesUsed();
    // The files the scene is drawn from claim their names first.
    std::stable_partition(usedFiles.begin(), usedFiles.end(),
                          [](const UsedFile& used) { return used.ContentRead; });
    const auto unused = static_cast<std::size_t>(std::count_if(
        usedFiles.begin(), usedFiles.end(), [](const UsedFile& used) { return used.Unused; }));
    if (unused > kMaxUnusedCarried) {
        out.LeftOut.push_back(Said{MoreText::WebUnusedLeftOut, {}, {}, unused});
    }
    std::set<std::string> names;
    std::map<std::string, std::string> spellings;
    std::uint64_t total = 0;
    for (const UsedFile& used : usedFiles) {
        if (used.Unused && unused > kMaxUnusedCarried) continue;
        auto refuse = [&](MoreText why) {
            if (used.ContentRead) {
                problem = Said{why, used.Path, MoreText::WebNothingWritten};
                return false;
            }
            out.LeftOut.push_back(Said{why, used.Path, MoreText::WebFileLeftOut});
            return true;
        };
        struct stat read {};
        // Gone since the load, or never a file: the page lacks it as the load did.
        if (::stat(used.Path.c_str(), &read) != 0 || !S_ISREG(read.st_mode)) continue;
        std::string relative;
        if (used.Path.starts_with(skinDir)) {
            relative =
                fs::path(used.Path.substr(skinDir.size())).lexically_normal().generic_string();
        }
        // The page's file system folds ".." by the text; the name must reach the same file.
        struct stat same {};
        if (relative.empty() || relative == ".." || relative.starts_with("../") ||
            (skinDir + relative != used.Path &&
             (::stat((skinDir + relative).c_str(), &same) != 0 || same.st_dev != read.st_dev ||
              same.st_ino != read.st_ino))) {
            if (!refuse(MoreText::PageFileOutside)) return false;
            continue;
        }
        Carried file{PageName(relative), used.Path, static_cast<std::uint64_t>(read.st_size),
                     false};
        file.Bytes = used.ContentRead && file.Size <= PageMaxFileBytes;
        // The page's lookup, like the desktop's, finds a name in any case of its letters:
        // two spellings of one name (or of one of its folders) may resolve to either.
        const std::optional<MoreText> unfit =
            std::count(file.Name.begin(), file.Name.end(), '/') >= PageMaxDepth
                ? MoreText::PageFileTooDeep
            : file.Name.find('\\') != std::string::npos ? MoreText::PageFileBackslash
            : names.contains(file.Name)                 ? MoreText::PageFileClash
            : !Spelled(file.Name, spellings)            ? MoreText::PageFileFoldClash
                                                        : std::optional<MoreText>();
        if (unfit) {
            if (!refuse(*unfit)) return false;
            continue;
        }
        names.insert(file.Name);
        if (file.Bytes && (total += file.Size) > PageMaxSkinBytes) {
            problem = Said{MoreText::SkinTooLargeForPage, {}, MoreText::WebNothingWritten};
            return false;
        }
        out.Files.push_back(std::move(file));
    }
    if (out.Files.size() > PageMaxFiles) {
        problem = Said{MoreText::WebTooManyFiles, {}, {}};
        return false;
    }
    // A name that is also a folder above another name: the page cannot hold both.
    for (const Carried& file : out.Files) {
        for (std::size_t slash = file.Name.find('/'); slash != std::string::npos;
             slash = file.Name.find('/', slash + 1)) {
            if (names.contains(file.Name.substr(0, slash))) {
                problem = Said{MoreText::PageFileClash, file.Source, MoreText::WebNothingWritten};
                return false;
            }
        }
    }
    std::sort(out.Files.begin(), out.Files.end(),
              [](const Carried& a, const Carried& b) { return a.Name < b.Name; });
    return true;
}

std::uint64_t Base64Size(std::uint64_t bytes) { return (bytes + 2) / 3 * 4; }
const char* SetName(int set) {
    static const char* const names[LayoutSetCount] = {"1", "2", "3", "4",     "5",      "6",
                                                      "7", "8", "9", "usual", "noodles"};
    return set >= 0 && set < LayoutSetCount ? names[set] : "usual";
}

// The fonts of the skin's text parts cut down to the glyphs they draw, as a script object
// of base64 texts by file name: the page's first scene waits for its fonts, and a skin
// needs a few dozen of the thousands of glyphs. A font that cannot be cut goes whole.
std::string SkinFonts(MonoTextRenderer& text, const SkinSession& session) {
    std::string out;
    for (const auto& [file, glyphs] : text.GlyphsOf(session.Model().StrFonts)) {
        std::string bytes;
        try {
            bytes = ReadWhole(file, kMaxFontBytes);
        } catch (const FileReadError&) {
            // Read when the scene was drawn; gone since, the page draws without it.
            continue;
        }
        const std::optional<std::string> kept = KeepGlyphs(bytes, glyphs);
        out += (out.empty() ? "" : ",\n") + ScriptString(LastPathComponent(file)) + ": \"" +
               Base64(kept ? *kept : bytes) + "\"";
    }
    return "{" + out + "}";
}

volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void NoteStop(int signal) { gStopSignal = signal; }

// While it lives, SIGTERM, SIGINT and SIGHUP are noted instead of ending the program, so
// that the export removes what it has begun; then the signal takes its usual course.
class StopSignals {
public:
    StopSignals() {
        gStopSignal = 0;
        struct sigaction note {};
        note.sa_handler = NoteStop;
        sigemptyset(&note.sa_mask);
        // No restart: a wait for the lock or a long write ends at once.
        note.sa_flags = 0;
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &note, &old_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &old_[i], nullptr);
        if (gStopSignal != 0) ::raise(gStopSignal);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool Asked() { return gStopSignal != 0; }

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> old_{};
};

std::string Reason(int error) { return std::strerror(error); }

bool WriteAll(int fd, std::string_view bytes, std::string& why) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR && !StopSignals::Asked()) continue;
            why = StopSignals::Asked() ? kStopped : Reason(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder -o names: its parent, held open, and its name in there.
struct Target {
    std::string Path;    // absolute, as the user named it
    std::string Parent;  // absolute
    std::string Name;
    int ParentFd = -1;
    bool Exists = false;
    ~Target() {
        if (ParentFd >= 0) ::close(ParentFd);
    }
};

// The prefix of the folders an export builds in before it puts one in place.
std::string FreshPrefix(const std::string& name) { return "." + name + ".quillon-"; }

// A new folder beside the target that only this export writes in: every file is made new
// (never through a link), and the whole folder takes the target's place in one rename.
// Until then, and on any failure, it is removed whole.
class FreshFolder {
public:
    explicit FreshFolder(const Target& target) : target_(target) {}
    ~FreshFolder() {
        if (fd_ >= 0) ::close(fd_);
        std::error_code ec;
        if (!name_.empty()) fs::remove_all(target_.Parent + "/" + name_, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    bool Make(std::string& why) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = FreshPrefix(target_.Name);
            for (int i = 0; i < 8; ++i) name += letters[random() % 36];
            // Only this user may write in it until it is in place.
            if (::mkdirat(target_.ParentFd, name.c_str(), 0700) == 0) {
                name_ = name;
                fd_ = ::openat(target_.ParentFd, name.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (fd_ < 0) break;
                return true;
            }
            if (errno != EEXIST) break;
        }
        why = Reason(errno);
        return false;
    }
    std::string Path() const { return target_.Parent + "/" + name_; }

    // A new file at relative, its folders made as needed; -1 with why on failure.
    int Create(const std::string& relative, std::string& why) {
        for (std::size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1)) {
            const std::string folder = relative.substr(0, slash);
            if (made_.contains(folder)) continue;
            if (::mkdirat(fd_, folder.c_str(), 0755) != 0 && errno != EEXIST) {
                why = Reason(errno);
                return -1;
            }
            made_.insert(folder);
        }
        const int fd = ::openat(fd_, relative.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) why = Reason(errno);
        return fd;
    }

    bool Write(const std::string& relative, std::string_view bytes, std::string& why) {
        const int fd = Create(relative, why);
        if (fd < 0) return false;
        const bool written = WriteAll(fd, bytes, why);
        const bool closed = ::close(fd) == 0;
        if (written && !closed) why = Reason(errno);
        return written && closed && !Stopped(why);
    }

    // A copy of a file of the page, read in pieces through the program's one reader.
    bool Copy(const std::string& relative, const std::string& from, std::string& why) {
        std::string piece(1 << 20, '\0');
        try {
            InputFile in(from, kMaxSkinBytes);
            const int fd = Create(relative, why);
            if (fd < 0) return false;
            bool written = true;
            while (written) {
                const std::size_t n = in.Read(piece.data(), piece.size());
                if (n == 0) break;
                written = WriteAll(fd, std::string_view(piece.data(), n), why);
            }
            const bool closed = ::close(fd) == 0;
            if (written && !closed) why = Reason(errno);
            return written && closed && !Stopped(why);
        } catch (const FileReadError& e) {
            why = e.what();
            return false;
        }
    }

    // Everything on the disk first, then the folder in the target's place in one step: the
    // earlier export (or an empty folder) is swapped out and removed whole.
    bool PutInPlace(std::string& why) {
        if (Stopped(why)) return false;
        if (::syncfs(fd_) != 0 || ::fchmod(fd_, 0755) != 0 || ::fsync(fd_) != 0) {
            why = Reason(errno);
            return false;
        }
        const int parent = target_.ParentFd;
        const char* name = target_.Name.c_str();
        int placed = ::renameat2(parent, name_.c_str(), parent, name,
                                 target_.Exists ? RENAME_EXCHANGE : RENAME_NOREPLACE);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without these: the old folder steps aside for a moment.
            if (target_.Exists) {
                const std::string aside = name_ + "-old";
                if (::renameat(parent, name, parent, aside.c_str()) != 0) {
                    why = Reason(errno);
                    return false;
                }
                placed = ::renameat(parent, name_.c_str(), parent, name);
                if (placed == 0) {
                    name_ = aside;
                } else {
                    ::renameat(parent, aside.c_str(), parent, name);
                }
            } else {
                placed = ::renameat(parent, name_.c_str(), parent, name);
                if (placed == 0) name_.clear();
            }
        } else if (placed == 0 && !target_.Exists) {
            name_.clear();
        }
        if (placed != 0) {
            why = Reason(errno);
            return false;
        }
        // What lies under the fresh name now is the earlier export; the destructor removes it.
        ::fsync(parent);
        return true;
    }

private:
    static bool Stopped(std::string& why) {
        if (!StopSignals::Asked()) return false;
        why = kStopped;
        return true;
    }

    const Target& target_;
    std::string name_;
    int fd_ = -1;
    std::set<std::string> made_;
};

// A folder that may be replaced: an empty one, or one whose manifest says it is an
// earlier export (the manifest read as a plain file, never through a link).
bool ReplaceableFolder(int parent, const std::string& name) {
    const int dir = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return false;
    bool empty = true;
    if (DIR* listing = ::fdopendir(::dup(dir))) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view n = entry->d_name;
            if (n != "." && n != "..") {
                empty = false;
                break;
            }
        }
        ::closedir(listing);
    }
    bool ours = false;
    if (!empty) {
        // Looked at before it is opened: a device is never opened.
        struct stat st {};
        const int fd =
            ::fstatat(dir, "manifest.json", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                ? ::openat(dir, "manifest.json", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                : -1;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (64 << 20)) {
            std::string text(static_cast<std::size_t>(st.st_size), '\0');
            const ssize_t n = ::read(fd, text.data(), text.size());
            text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            // Exports before the mark began with the skin's name and listed its files.
            ours =
                text.find(kExportMark) != std::string::npos ||
                (text.starts_with("{\"skin\": ") && text.find("\"files\": [") != std::string::npos);
        }
        if (fd >= 0) ::close(fd);
    }
    ::close(dir);
    return empty || ours;
}

// The earlier exports' folders left by a program that was killed, found under the lock.
void RemoveLeftovers(const Target& target) {
    const std::string prefix = FreshPrefix(target.Name);
    std::vector<std::string> found;
    if (DIR* listing = ::fdopendir(::dup(target.ParentFd))) {
        while (const dirent* entry = ::readdir(listing)) {
            struct stat st {};
            if (std::string_view(entry->d_name).starts_with(prefix) &&
                ::fstatat(target.ParentFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(st.st_mode)) {
                found.push_back(entry->d_name);
            }
        }
        ::closedir(listing);
    }
    std::error_code ec;
    for (const std::string& name : found) fs::remove_all(target.Parent + "/" + name, ec);
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

// An absolute path with the links of its existing part resolved; the rest as written.
std::string ResolvedPath(const std::string& absolute) {
    fs::path rest;
    for (fs::path at = fs::path(absolute).lexically_normal();; at = at.parent_path()) {
        if (std::string real = RealPath(at.string()); !real.empty()) {
            return rest.empty() ? real
                                : (fs::path(real) / rest).lexically_normal().generic_string();
        }
        if (at == at.parent_path()) return absolute;
        rest = rest.empty() ? at.filename() : at.filename() / rest;
    }
}

bool Within(const std::string& inner, const std::string& outer) {
    return inner == outer || inner.starts_with(outer == "/" ? outer : outer + "/");
}

// Finds the folder -o names, makes its parent when missing and holds it open; a message
// and false for a target that cannot be.
bool FindTarget(const std::string& output, const std::string& skinFolder, Target& target,
                ComposedSkin& voice) {
    target.Path = SystemAbsolutePath(output);
    while (target.Path.size() > 1 && target.Path.ends_with('/')) target.Path.pop_back();
    const std::size_t slash = target.Path.rfind('/');
    target.Name = target.Path.substr(slash + 1);
    target.Parent = slash == 0 ? "/" : target.Path.substr(0, slash);
    if (target.Name.empty() || target.Name == "." || target.Name == "..") {
        Say(voice, MoreText::WebFolderNotAFolder, output);
        return false;
    }
    // Before any folder is made: a missing parent inside the skin is not made there.
    const std::string skin = RealPath(skinFolder);
    const std::string out = ResolvedPath(target.Path);
    if (!skin.empty() && (Within(out, skin) || Within(skin, out))) {
        Say(voice, MoreText::WebFolderNested, output);
        return false;
    }
    std::error_code ec;
    fs::create_directories(target.Parent, ec);
    target.ParentFd = ::open(target.Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (target.ParentFd < 0) {
        Say(voice, MoreText::WebFolderUncreatable,
            output + " (" + (ec ? ec.message() : Reason(errno)) + ")");
        return false;
    }
    return true;
}

// Under the lock: what lies at the target now, and whether it may be replaced.
bool TargetReplaceable(Target& target, const std::string& output, ComposedSkin& voice) {
    struct stat st {};
    if (::fstatat(target.ParentFd, target.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        Say(voice, MoreText::WebFolderUncreatable, output + " (" + Reason(errno) + ")");
        return false;
    }
    target.Exists = true;
    const std::optional<MoreText> refused =
        S_ISLNK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) ||
                S_ISSOCK(st.st_mode)
            ? MoreText::WebFolderNotPlain
        : !S_ISDIR(st.st_mode)                             ? MoreText::WebFolderNotAFolder
        : !ReplaceableFolder(target.ParentFd, target.Name) ? MoreText::WebFolderNotAnExport
                                                           : std::optional<MoreText>();
    if (refused) Say(voice, *refused, output);
    return !refused;
}

// skin.js as it is written, in pieces of about a megabyte.
class ScriptWriter {
public:
    ScriptWriter(int fd, std::string& why) : fd_(fd), why_(why) {}
    void Add(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= (1u << 20)) Flush();
    }
    // The base64 of bytes, in pieces whose length is a multiple of three.
    void AddBase64(std::string_view bytes) {
        constexpr std::size_t kPiece = 3u << 18;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece)
            Add(Base64(bytes.substr(at, kPiece)));
    }
    bool Flush() {
        if (ok_) ok_ = WriteAll(fd_, buffer_, why_);
        buffer_.clear();
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    int fd_;
    std::string& why_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace

int RunWeb(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
           std::ostream& err) {
    // The skin is checked and drawn as --render does it; its scene goes with the page. Every
    // message is said in the command's language, so its texts come first.
    CommandLine render = command;
    render.RunMode = CommandLine::Mode::Render;
    ComposedSkin composed(render, executablePath, text, err);
    if (const int status = composed.LoadTexts(); status != ExitOk) return status;
    const ProgramFiles program(executablePath);
    const std::string pageDir = program.WebPage();
    std::string index;
    for (const char* name : kPageFiles) {
        try {
            InputFile file(pageDir + name, kMaxSkinBytes);
            if (std::string_view(name) == "index.html")
                index = ReadWhole(pageDir + name, kMaxSkinBytes);
        } catch (const FileReadError& e) {
            Say(composed, MoreText::WebPageMissing, e.what());
            return ExitUnreadable;
        }
    }
    // The page's whole fonts, one script each; the page is not built without them.
    std::vector<std::string> fonts;
    {
        std::error_code ec;
        const std::string folder = pageDir + std::string(kFontFolder);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.ends_with(".js") && it->is_regular_file(ec)) fonts.push_back(name);
        }
        if (ec) {
            Say(composed, MoreText::WebPageMissing, folder);
            return ExitUnreadable;
        }
    }

    Target target;
    if (!FindTarget(command.Output, command.SkinFolder, target, composed)) return ExitUnreadable;
    // From here on a stop removes what was begun, and one export at a time works beside
    // this target: the second waits for the first.
    const StopSignals stop;
    if (::flock(target.ParentFd, LOCK_EX) != 0) {
        if (StopSignals::Asked()) {
            Say(composed, MoreText::WebStopped, command.Output);
        } else {
            Say(composed, MoreText::WebFolderUncreatable,
                command.Output + " (" + Reason(errno) + ")");
        }
        return ExitUnreadable;
    }
    if (!TargetReplaceable(target, command.Output, composed)) return ExitUnreadable;

    if (const int status = composed.Compose(); status != ExitOk) return status;
    const std::string skinFonts = SkinFonts(text, composed.Session());

    CarriedSet carriedSet;
    if (Said problem; !CarriedFiles(composed.Session(), carriedSet, problem)) {
        Say(composed, problem);
        return ExitUnreadable;
    }
    const std::vector<Carried>& carried = carriedSet.Files;
    const std::string definitionsPath =
        command.Definitions.empty() ? program.Definitions() : command.Definitions;
    std::string definitions, languages, settings, backdrop;
    try {
        definitions = ReadWhole(definitionsPath, kMaxCompanionBytes);
        languages = ReadWhole(program.Languages(), kMaxCompanionBytes);
    } catch (const FileReadError&) {
        // Without a language file beside the program the page keeps its own.
    }
    const std::string settingsPath =
        command.Settings.empty() ? program.Settings() : command.Settings;
    try {
        settings = LayoutSetSections(ReadWhole(settingsPath, kMaxCompanionBytes));
    } catch (const FileReadError&) {
        // No settings file: the user's sets are empty, as for --render.
    }
    if (!command.Backdrop.empty()) {
        try {
            backdrop = ReadWhole(command.Backdrop, kMaxFileBytes);
        } catch (const FileReadError& e) {
            Say(composed, MoreText::BackdropUnreadable, command.Backdrop + " (" + e.what() + ")");
            return ExitUnreadable;
        }
    }

    const std::string skinName =
        LastPathComponent(command.SkinFolder.size() > 1 && command.SkinFolder.back() == '/'
                              ? command.SkinFolder.substr(0, command.SkinFolder.size() - 1)
                              : command.SkinFolder);
    const std::string backdropName =
        command.Backdrop.empty() ? std::string()
                                 : "backdrop" + (AsciiLowered(command.Backdrop).ends_with(".jpeg")
                                                     ? std::string(".jpeg")
                                                     : std::string(".jpg"));
    std::string manifest =
        "{" + std::string(kExportMark) +
        ", \"skin\": " + ScriptString(IsUtf8(skinName) ? skinName : "skin") +
        ", \"set\": " + ScriptString(SetName(command.Set)) +
        ", \"mascot\": " + (command.Mascot ? "true" : "false") +
        ", \"width\": " + std::to_string(command.Width.value_or(DefaultSceneWidth)) +
        ", \"height\": " + std::to_string(command.Height.value_or(DefaultSceneHeight)) +
        ", \"language\": " +
        ScriptString(command.Language.empty() ? DefaultLanguage : command.Language) +
        ", \"backdrop\": " + (backdropName.empty() ? "null" : ScriptString(backdropName)) +
        ", \"files\": [";
    std::string sizes;
    std::uint64_t scriptSize = skinFonts.size() + Base64Size(definitions.size()) +
                               Base64Size(languages.size()) + Base64Size(settings.size()) +
                               Base64Size(backdrop.size());
    bool first = true;
    for (const Carried& file : carried) {
        const std::string name = ScriptString(file.Name);
        if (file.Bytes) {
            manifest += (first ? "" : ", ") + name;
            first = false;
            scriptSize += name.size() + Base64Size(file.Size) + 6;
        } else {
            sizes += (sizes.empty() ? "" : ", ") + name + ": " + std::to_string(file.Size);
        }
    }
    manifest += "]}";
    scriptSize += manifest.size() + sizes.size();
    if (scriptSize > PageMaxScriptBytes) {
        Say(composed, Said{MoreText::SkinTooLargeForPage, {}, MoreText::WebNothingWritten});
        return ExitUnreadable;
    }

    if (StopSignals::Asked()) {
        Say(composed, MoreText::WebStopped, command.Output);
        return ExitUnreadable;
    }
    RemoveLeftovers(target);
    FreshFolder fresh(target);
    std::string why;
    if (!fresh.Make(why)) {
        Say(composed, MoreText::WebFolderUncreatable, target.Parent + " (" + why + ")");
        return ExitUnreadable;
    }
    // Names the failure by the file's place in the finished page.
    auto failed = [&](const std::string& relative) {
        Say(composed, MoreText::WebFileUnwritable, target.Path + "/" + relative + " (" + why + ")");
        return ExitUnreadable;
    };
    if (!WritePng(composed.Session().Scene(), fresh.Path() + "/scene.png", why)) {
        return failed("scene.png");
    }

    const std::string nonce = RenewPageNonce(index);
    if (const std::size_t at = index.find(kSkinMarker); at != std::string::npos) {
        const std::string marked = nonce.empty() ? "" : " nonce=\"" + nonce + "\"";
        index.replace(at, kSkinMarker.size(), "<script" + marked + " src=\"skin.js\"></script>");
    }
    if (!fresh.Write("index.html", index, why)) return failed("index.html");
    for (const char* name : kPageFiles) {
        if (std::string_view(name) != "index.html" && !fresh.Copy(name, pageDir + name, why)) {
            return failed(name);
        }
    }
    for (const std::string& name : fonts) {
        const std::string relative = std::string(kFontFolder) + "/" + name;
        if (!fresh.Copy(relative, pageDir + relative, why)) return failed(relative);
    }

    // skin.js, streamed: each file is read once, written into skin/ and into the script.
    const int scriptFd = fresh.Create("skin.js", why);
    if (scriptFd < 0) return failed("skin.js");
    ScriptWriter script(scriptFd, why);
    script.Add(
        "// The skin of this page, written by quillon --web.\nwindow.QuillonExport = "
        "{\nmanifest: ");
    script.Add(manifest);
    auto optional = [&](const std::string& bytes) {
        if (bytes.empty()) {
            script.Add("null");
            return;
        }
        script.Add("\"");
        script.AddBase64(bytes);
        script.Add("\"");
    };
    script.Add(",\ndefinitions: ");
    optional(definitions);
    script.Add(",\nlanguages: ");
    optional(languages);
    script.Add(",\nsettings: ");
    optional(settings);
    script.Add(",\nbackdrop: ");
    if (backdropName.empty()) {
        script.Add("null");
    } else {
        script.Add("{name: " + ScriptString(backdropName) + ", data: \"");
        script.AddBase64(backdrop);
        script.Add("\"}");
    }
    script.Add(",\nsizes: {" + sizes + "},\nfonts: " + skinFonts + ",\nfiles: {\n");
    first = true;
    for (const Carried& file : carried) {
        if (!file.Bytes) continue;
        std::string bytes;
        try {
            bytes = ReadWhole(file.Source, PageMaxFileBytes);
        } catch (const FileReadError&) {
            // Unreadable now: the page shows it as the desktop does a file it cannot read.
        }
        const std::string relative = "skin/" + file.Name;
        if (!fresh.Write(relative, bytes, why)) {
            ::close(scriptFd);
            return failed(relative);
        }
        script.Add((first ? "" : ",\n") + ScriptString(file.Name) + ": \"");
        script.AddBase64(bytes);
        script.Add("\"");
        first = false;
        if (!script.Ok()) break;
    }
    script.Add("\n}};\n");
    const bool scriptWritten = script.Flush();
    if (::close(scriptFd) != 0 && scriptWritten) why = Reason(errno);
    if (!scriptWritten) return failed("skin.js");
    if (!fresh.Write("manifest.json", manifest + "\n", why)) return failed("manifest.json");
    if (!fresh.PutInPlace(why)) {
        Say(composed, MoreText::WebFileUnwritable, target.Path + " (" + why + ")");
        return ExitUnreadable;
    }
    for (const Said& note : carriedSet.LeftOut) Say(composed, note);
    return ExitOk;
}

}  // namespace quillon
