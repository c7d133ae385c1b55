/*
 * Supplies temporary folders, file access, copies of shipped data and process limits to the tests.
 * TempDir and FileSizeLimit set something up in the constructor and undo it in the destructor, so
 * the effect ends with their scope. The memory limit is applied in a forked child instead, which
 * leaves the test process untouched.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillon::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillon-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern then
    // holds the real path.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have made parts read-only; make them writable again first.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator does not yield the starting folder itself, so it needs its own call.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void CopyProgramFiles(const std::string& programDir) {
    for (const char* file : {"setting.txt", "language.txt"}) {
        fs::copy_file(SourcePath(std::string("data/") + file), fs::path(programDir) / file);
    }
}

void CopySampleSkin(const std::string& to, bool negatedFrame) {
    fs::copy(SourcePath("data/sample-skin"), to, fs::copy_options::recursive);
    if (!negatedFrame) return;
    // Negating the palette of an 8-bit picture negates every pixel.
    const std::string path = to + "/status_frame.bmp";
    std::string frame = ReadFile(path);
    for (std::size_t entry = 0; entry < 256; ++entry) {
        // The palette follows 14 + 40 = 54 header bytes, in entries of four bytes. Only the three
        // colour bytes are flipped: for entry 2 these are bytes 62 to 64.
        for (std::size_t c = 0; c < 3; ++c) frame[54 + 4 * entry + c] ^= '\xFF';
    }
    WriteFile(path, frame);
}

std::string SourcePath(std::string_view relative) {
    return std::string(QUILLON_SOURCE_DIR) + "/" + std::string(relative);
}

void WriteFile(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default; when ignored, the
    // write fails with an error instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered, so the destructor may raise it again without privileges.
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
}

int RunWithAddressLimit(rlim_t addressSpace, const std::function<int()>& work) {
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        const rlimit limit{addressSpace, addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        int status = 126;
        try {
            status = work();
        } catch (...) {
            status = 127;
        }
        // _exit does not flush stdio buffers, so the child's output would be lost without this.
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated.
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quillon::test
