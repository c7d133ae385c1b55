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

std::string ReadFileBytes(const std::string& path) {
    auto fail = [&](const char* what, int err) {
        return FileReadError("Cannot " + std::string(what) + " file \"" + path +
                             "\": " + std::strerror(err));
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail("open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw fail("open", err ? err : EINVAL);
    }
    // Read straight into the result; a file that grows meanwhile is read to its end.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);
        ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            throw fail("read", err);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ::close(fd);
    return bytes;
}

std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding) {
    std::string bytes = ReadFileBytes(path);
    if (encoding == TextEncoding::Definition) return SplitLines(DefinitionTextToCp932(bytes));
    return SplitLines(bytes);
}

}  // namespace quillon
