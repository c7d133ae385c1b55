#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <utility>

namespace quillon {

namespace {

// Every byte or false: a short write (a full disk, a file size limit) is a failure, not
// a smaller file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t NewFileMode() {
    // umask can only be read by setting it; no other thread of the program makes files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename has happened; this only hastens its durability
    ::fsync(fd);
    ::close(fd);
}

bool Fail(std::string* why, int err, const char* reason = nullptr) {
    if (why) *why = reason ? reason : std::strerror(err);
    errno = err;
    return false;
}

// A temporary file beside the one it will replace; removed unless committed.
class TempFile {
public:
    explicit TempFile(const std::string& target)
        : name_(TemporaryPrefix(target, static_cast<long>(::getpid())) + "XXXXXX") {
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
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
    void Commit() { committed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

bool ReplaceRegular(const std::string& target, std::string_view bytes, std::string* why) {
    RemoveLeftoverTemporaries(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    TempFile temp(target);
    if (!temp.Created()) return Fail(why, errno);
    // A file system without permissions refuses this; the content still matters more.
    (void)::fchmod(temp.Fd(), exists ? (st.st_mode & 07777) : NewFileMode());
    if (!WriteAll(temp.Fd(), bytes) || ::fsync(temp.Fd()) != 0) return Fail(why, errno);
    if (!temp.Close()) return Fail(why, errno);
    if (::rename(temp.Name().c_str(), target.c_str()) != 0) return Fail(why, errno);
    temp.Commit();
    SyncFolderOf(target);
    return true;
}

// A FIFO or character device takes the bytes as a stream. Opening a FIFO without a
// reader would wait for one for ever: that is refused instead.
bool WriteStream(const std::string& path, bool fifo, std::string_view bytes, std::string* why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        return Fail(why, err, fifo && err == ENXIO ? "a FIFO that no program reads" : nullptr);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A reader that goes away must end the write with EPIPE, not end the program.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    bool ok = WriteAll(fd, bytes);
    int err = errno;
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok ? true : Fail(why, err);
}

bool ProcessRuns(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool IsTemplateTail(std::string_view tail) {
    if (tail.size() != 6) return false;
    for (char c : tail) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Whether a file of this name, after its target's prefix, is a leftover that may go.
bool IsLeftover(std::string_view rest, const struct stat& st, time_t oldest) {
    if (!S_ISREG(st.st_mode)) return false;
    // The older form, without the writer: only age tells.
    if (IsTemplateTail(rest)) return st.st_mtime < oldest;
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10) return false;
    if (!IsTemplateTail(rest.substr(dash + 1))) return false;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
    }
    // Our own process writes one file at a time, and not now.
    if (pid == static_cast<long>(::getpid())) return true;
    return !ProcessRuns(pid);
}

}  // namespace

std::string TemporaryPrefix(const std::string& target, long pid) {
    return target + ".tmp-" + std::to_string(pid) + "-";
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // The system's own limit on a chain of links.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0) return current;
        target.resize(static_cast<std::size_t>(n));
        current = target.front() == '/' ? target : FolderOf(current) + target;
    }
    return path;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* why) {
    if (path.empty() || path.find('\0') != std::string::npos) return Fail(why, ENOENT);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return ReplaceRegular(FollowLinks(path), bytes, why);
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            return WriteStream(path, S_ISFIFO(st.st_mode), bytes, why);
        }
        if (S_ISDIR(st.st_mode)) return Fail(why, EISDIR);
        return Fail(why, EINVAL, "not a regular file, FIFO or character device");
    }
    if (errno != ENOENT) return Fail(why, errno);
    // A new file, or the missing target of a dangling link.
    const std::string target = FollowLinks(path);
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return Fail(why, ELOOP);
    return ReplaceRegular(target, bytes, why);
}

void RemoveLeftoverTemporaries(const std::string& path) {
    const std::string target = FollowLinks(path);
    const std::string prefix = NameOf(target) + ".tmp-";
    DIR* folder = ::opendir(FolderOf(target).c_str());
    if (!folder) return;
    const time_t oldest = ::time(nullptr) - LeftoverAgeSeconds;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Another program's file of this name is no worse off: it would be a leftover too.
        if (IsLeftover(name.substr(prefix.size()), st, oldest)) {
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

}  // namespace quillon
