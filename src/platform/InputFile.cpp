#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "platform/MemoryFiles.h"

namespace quillon {

namespace {

FileProblem ProblemOf(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FileProblem::Missing;
        case ENAMETOOLONG:
        case ELOOP:
        case EILSEQ:
            return FileProblem::NameUnreachable;
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return FileProblem::NotRegularFile;
        default:
            return FileProblem::CannotRead;
    }
}

FileReadError Failure(const std::string& path, const char* what, int err) {
    return FileReadError(
        "Cannot " + std::string(what) + " file \"" + path + "\": " + std::strerror(err),
        ProblemOf(err));
}

FileReadError NotRegular(const std::string& path) {
    return FileReadError("Cannot open file \"" + path + "\": not a regular file",
                         FileProblem::NotRegularFile);
}

FileReadError TooLarge(const std::string& path, std::uint64_t size, std::uint64_t maxSize) {
    return FileReadError("Cannot read file \"" + path + "\": " + std::to_string(size) +
                             " bytes, more than the " + std::to_string(maxSize) +
                             " bytes such a file may have",
                         FileProblem::TooLarge);
}

}  // namespace

InputFile::InputFile(const std::string& path, std::uint64_t maxSize) : path_(path) {
    // A name with a NUL byte would open another file: the name it was cut to.
    if (path.find('\0') != std::string::npos) {
        throw FileReadError("Cannot open file \"" + path.substr(0, path.find('\0')) +
                                "...\": the name holds a NUL byte",
                            FileProblem::NameUnreachable);
    }
    if (InMemoryFolder(path)) {
        OpenInMemory(path, maxSize);
        return;
    }
    // Looked at before opening, so that no device is ever opened; O_NONBLOCK keeps the
    // open itself from waiting should a FIFO take the name in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw Failure(path, "open", errno);
    if (!S_ISREG(st.st_mode)) throw NotRegular(path);

    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw Failure(path, "open", errno);
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        throw Failure(path, "open", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw NotRegular(path);
    }
    // A regular file then reads as usual: without the flag, a file under a lock waits
    // for it rather than failing.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(st.st_size);
    if (size_ > maxSize) {
        ::close(fd_);
        throw TooLarge(path, size_, maxSize);
    }
}

void InputFile::OpenInMemory(const std::string& path, std::uint64_t maxSize) {
    const std::optional<MemoryEntry> entry = FindMemoryEntry(path);
    if (!entry) throw Failure(path, "open", ENOENT);
    if (entry->Folder) throw NotRegular(path);
    size_ = entry->Size;
    if (size_ > maxSize) throw TooLarge(path, size_, maxSize);
    memory_ = entry->Bytes;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(void* into, std::size_t length) {
    auto* out = static_cast<std::uint8_t*>(into);
    if (memory_) {
        // Past the bytes held, a file known by its size reads as zeros, as a hole does.
        const std::uint64_t n = std::min<std::uint64_t>(length, size_ - at_);
        const std::uint64_t held =
            at_ < memory_->size() ? std::min<std::uint64_t>(n, memory_->size() - at_) : 0;
        if (held) std::memcpy(out, memory_->data() + at_, held);
        std::memset(out + held, 0, n - held);
        at_ += n;
        return n;
    }
    std::size_t filled = 0;
    while (filled < length) {
        const ssize_t got = ::read(fd_, out + filled, length - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Failure(path_, "read", errno);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

}  // namespace quillon
