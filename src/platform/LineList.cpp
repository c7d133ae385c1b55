#include "platform/LineList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace quillon {

std::vector<AnsiString> SplitLines(std::string_view text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

FileReadError ReadFailure(const std::string& path, const char* what, int err) {
    return FileReadError("Cannot " + std::string(what) + " file \"" + path +
                         "\": " + std::strerror(err));
}

// Opens a regular file for reading and gives its size.
int OpenRegularFile(const std::string& path, std::size_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadFailure(path, "open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw ReadFailure(path, "open", err ? err : EINVAL);
    }
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

// Reads to the end of the file into buffer from its start, growing it as needed.
template <typename Buffer>
std::size_t ReadAll(const std::string& path, int fd, Buffer& buffer) {
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) buffer.resize(buffer.size() + 65536);
        ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            throw ReadFailure(path, "read", err);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return filled;
}

}  // namespace

std::size_t ReadFileInto(const std::string& path, std::vector<std::uint8_t>& buffer) {
    std::size_t size = 0;
    const int fd = OpenRegularFile(path, size);
    // One byte more than the file lets the read see the end without growing the buffer.
    if (buffer.size() < size + 1) buffer.resize(size + 1);
    return ReadAll(path, fd, buffer);
}

std::string ReadFileBytes(const std::string& path) {
    std::size_t size = 0;
    const int fd = OpenRegularFile(path, size);
    // Read straight into the result; a file that grows meanwhile is read to its end.
    std::string bytes(size, '\0');
    bytes.resize(ReadAll(path, fd, bytes));
    return bytes;
}

std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding) {
    std::string bytes = ReadFileBytes(path);
    if (encoding == TextEncoding::Definition) return SplitLines(DefinitionTextToCp932(bytes));
    return SplitLines(bytes);
}

}  // namespace quillon
