#include "cli/ExportFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "session/PageLimits.h"

namespace quillon::page_export {

namespace {

namespace fs = std::filesystem;

// The reason a write gives when a signal asked the export to stop.
constexpr const char* kStopped = "stopped";

volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void NoteStop(int signal) { gStopSignal = signal; }

// The prefix of the folders an export builds in before it puts one in place.
std::string FreshPrefix(const std::string& name) { return "." + name + ".quillon-"; }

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

}  // namespace

StopSignals::StopSignals() {
    gStopSignal = 0;
    struct sigaction note {};
    note.sa_handler = NoteStop;
    sigemptyset(&note.sa_mask);
    // No restart: a wait for the lock or a long write ends at once.
    note.sa_flags = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &note, &old_[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
    if (gStopSignal != 0) ::raise(gStopSignal);
}

bool StopSignals::Asked() { return gStopSignal != 0; }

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

Target::~Target() {
    if (ParentFd >= 0) ::close(ParentFd);
}

FreshFolder::~FreshFolder() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    if (!name_.empty()) fs::remove_all(target_.Parent + "/" + name_, ec);
}

bool FreshFolder::Make(std::string& why) {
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

int FreshFolder::Create(const std::string& relative, std::string& why) {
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
    const int fd =
        ::openat(fd_, relative.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) why = Reason(errno);
    return fd;
}

bool FreshFolder::Write(const std::string& relative, std::string_view bytes, std::string& why) {
    const int fd = Create(relative, why);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes, why);
    const bool closed = ::close(fd) == 0;
    if (written && !closed) why = Reason(errno);
    return written && closed && !Stopped(why);
}

bool FreshFolder::Copy(const std::string& relative, const std::string& from, std::string& why) {
    std::string piece(1 << 20, '\0');
    try {
        InputFile in(from, PageMaxScriptBytes);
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

bool FreshFolder::PutInPlace(std::string& why, bool sync) {
    if (Stopped(why)) return false;
    if ((sync && ::syncfs(fd_) != 0) || ::fchmod(fd_, 0755) != 0 || (sync && ::fsync(fd_) != 0)) {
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
    if (sync) ::fsync(parent);
    return true;
}

bool FreshFolder::Stopped(std::string& why) {
    if (!StopSignals::Asked()) return false;
    why = kStopped;
    return true;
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

}  // namespace quillon::page_export
