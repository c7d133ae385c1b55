/*
 * Makes, fills and removes the temporary folders that hold unpacked files. A new folder is noted
 * in a set that an exit handler walks and, where there is room, in fixed slots that a signal
 * handler can read. Both notes are dropped only after the removal, so a signal in between still
 * finds the folder. Signals have their own removal code because the ordinary one allocates strings
 * and vectors.
 */
#include "session/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace quillon {

namespace {

// A variable counts only if it is absolute and names an existing folder: with XDG_RUNTIME_DIR set
// to run/x, TMPDIR is tried next.
std::string PrivateParent() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        struct stat st {};
        if (value && *value == '/' && ::stat(value, &st) == 0 && S_ISDIR(st.st_mode)) return value;
    }
    // The user's runtime folder where the session did not name it: memory, not disk, and
    // the user's alone.
    const std::string runtime = "/run/user/" + std::to_string(::getuid());
    struct stat st {};
    // Guessed rather than named by the session, so it is checked harder: lstat turns down a link,
    // and owner and exact mode must fit.
    if (::lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700)
        return runtime;
    return "/tmp";
}

// Goes by lstat, so a link is removed itself and its target left alone.
void RemoveTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            // Names are gathered and the listing closed before going down, so entries do not
            // vanish under readdir and one folder at a time is open.
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
            for (const std::string& name : names) RemoveTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// A short write goes on where it stopped: if 4 of 10 bytes were taken, the next call offers 6.
// With a size of 100 the file is then stretched by 90 zero bytes that are never written out.
bool WriteAll(int fd, const std::string& bytes, std::uint64_t size) {
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    if (ok && size > bytes.size()) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ok;
}

// The private folders alive, removed at the program's normal exit too, whose objects a
// call of exit() would never destroy.
std::set<std::string>& LivePrivateFolders() {
    // Allocated and never freed, so the set still exists when the exit handler runs, whatever the
    // order of static destruction.
    static std::set<std::string>* live = [] {
        auto* folders = new std::set<std::string>;
        std::atexit([] {
            // RemovePrivateFolder would erase from the set being walked here.
            for (const std::string& folder : LivePrivateFolders()) RemoveTree(folder);
        });
        return folders;
    }();
    return *live;
}

// The private folders alive again, where a signal handler can read them: fixed slots
// whose path is written before the slot is marked used.
constexpr std::size_t kSignalSlots = 16;
std::array<std::array<char, PATH_MAX>, kSignalSlots> gSignalPaths{};
std::array<volatile std::sig_atomic_t, kSignalSlots> gSignalUsed{};

#ifndef __EMSCRIPTEN__
// The page has no signals, nor the calls below.

// Removes a tree with calls a signal handler may make: no allocation, no stdio.
void RemoveTreeNow(int parent, const char* name, int depth) {
    // The open fails for a file or a link, which is then unlinked as it stands.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    alignas(8) char buffer[2048];
    // Entries removed while listing may hide others: listed again until nothing goes.
    for (bool removed = true; removed && depth < 64;) {
        removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* child = entry->d_name;
                if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
                if (entry->d_type == DT_DIR) {
                    RemoveTreeNow(fd, child, depth + 1);
                } else {
                    ::unlinkat(fd, child, 0);
                }
                removed = true;
            }
        }
    }
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

constexpr std::array<int, 3> kCleanSignals = {SIGINT, SIGTERM, SIGHUP};

// The signal is blocked while its handler runs, so the raised one stays pending and ends the
// program once the handler returns.
extern "C" void RemovePrivateFoldersAndDie(int signal) {
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i]) RemoveTreeNow(AT_FDCWD, gSignalPaths[i].data(), 0);
    }
    // Ends as the signal would have ended the program.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

#endif

// Once: a signal that would end the program removes the private folders first. A handler
// the program set itself is left alone.
void CleanUpOnSignals() {
#ifndef __EMSCRIPTEN__
    static const bool installed = [] {
        for (std::size_t i = 0; i < kCleanSignals.size(); ++i) {
            struct sigaction old {};
            // An ignored signal is not SIG_DFL either, so a program started with SIGHUP ignored
            // goes on ignoring it.
            if (::sigaction(kCleanSignals[i], nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction clean {};
            clean.sa_handler = RemovePrivateFoldersAndDie;
            sigemptyset(&clean.sa_mask);
            for (int other : kCleanSignals) sigaddset(&clean.sa_mask, other);
            ::sigaction(kCleanSignals[i], &clean, nullptr);
        }
        return true;
    }();
    (void)installed;
#endif
}

void NoteForSignals(const std::string& folder) {
    CleanUpOnSignals();
    // A path too long for a slot, or a folder that finds all 16 taken, stays unnoted here: a
    // signal leaves it behind, while normal exit still removes it.
    if (folder.size() >= PATH_MAX) return;
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i]) continue;
        std::memcpy(gSignalPaths[i].data(), folder.c_str(), folder.size() + 1);
        gSignalUsed[i] = 1;
        return;
    }
}

void ForgetForSignals(const std::string& folder) {
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i] && folder == gSignalPaths[i].data()) {
            gSignalUsed[i] = 0;
            return;
        }
    }
}

}  // namespace

std::string MakePrivateFolder() {
    std::string pattern = PrivateParent() + "/quillon-skin-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};  // mode 0700
    LivePrivateFolders().insert(pattern);
    NoteForSignals(pattern);
    return pattern;
}

void RemovePrivateFolder(const std::string& folder) {
    // An empty folder goes with one call; the tree is walked only when that fails.
    if (::rmdir(folder.c_str()) != 0) RemoveTree(folder);
    ForgetForSignals(folder);
    LivePrivateFolders().erase(folder);
}

bool SameContent(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uint64_t>(st.st_size) == bytes.size();
    std::string buffer(64 * 1024, '\0');
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) {
            same = false;
            break;
        }
        // If the file grew after fstat, a read can return more than is left: 12 bytes against the
        // last 10 compare as different.
        same = bytes.compare(at, static_cast<std::size_t>(n), buffer, 0,
                             static_cast<std::size_t>(n)) == 0;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same;
}

bool WritePrivate(const std::string& path, const std::string& bytes, std::uint64_t size,
                  bool replace) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (!replace) {
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd >= 0) {
            const bool ok = WriteAll(fd, bytes, size);
            if (::close(fd) == 0 && ok) return true;
            ::unlink(path.c_str());
            return false;
        }
        // An existing file is no failure: it is replaced through the rename below.
        if (errno != EEXIST) return false;
    }
    // A leftover of this name would make O_EXCL fail, so it is unlinked first. It lies beside the
    // target because rename works only within one file system.
    const std::string fresh = path + ".~new";
    ::unlink(fresh.c_str());
    const int fd = ::open(fresh.c_str(), flags, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes, size);
    // close runs even after a failed write, and its own failure counts, since a write error may
    // show only there.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(fresh.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(fresh.c_str());
    return ok;
}

}  // namespace quillon
