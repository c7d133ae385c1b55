#pragma once
// Small fixtures shared by the test suites.
#include <sys/resource.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillon::test {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, without trailing "/".
    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// A string literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A file of the source tree, e.g. "data/language.txt", wherever the tests run from.
std::string SourcePath(std::string_view relative);

// Writes bytes to a file, creating missing folders; fails the test on error.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The program's shipped definitions and languages, copied into its folder.
void CopyProgramFiles(const std::string& programDir);
// A copy of the shipped sample skin; with negatedFrame, its status_frame.bmp (the Status
// window's frame, an 8-bit picture) has every colour negated.
void CopySampleSkin(const std::string& to, bool negatedFrame = false);

// While it lives, no file of this process can grow beyond the given size: writes fail
// even for root, for whom a read-only folder is no obstacle.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

// AddressSanitizer reserves terabytes of address space: a limit on it cannot be tested.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif
#else
constexpr bool AddressSanitized = false;
#endif

// Runs work in a forked child whose address space may grow to at most addressSpace
// bytes, so that a case that takes too much memory fails instead of swapping. Gives work's
// result, or 128 + the signal that ended the child (an uncaught bad_alloc aborts).
int RunWithAddressLimit(rlim_t addressSpace, const std::function<int()>& work);

}  // namespace quillon::test
