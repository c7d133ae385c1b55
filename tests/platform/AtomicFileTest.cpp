#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/AtomicFile.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

fs::file_type TypeOf(const std::string& path) { return fs::symlink_status(path).type(); }

// What a write does to each kind of name: a regular file or a new one is replaced whole,
// a link is written through to its target, a stream takes the bytes as they come, and
// nothing that is not a regular file is ever replaced by one.
TEST(AtomicFileTest, EveryKindOfTarget) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool written;
        fs::file_type after;               // of the name itself
        std::string landsIn;               // the regular file that must hold the bytes, if any
        std::vector<std::string> entries;  // the folder afterwards
    };
    const std::string bytes = "new content";
    const Case cases[] = {
        {"new", [](const std::string&) {}, true, fs::file_type::regular, "new", {"new"}},
        {"regular",
         [](const std::string& p) { test::WriteFile(p, "old"); },
         true,
         fs::file_type::regular,
         "regular",
         {"regular"}},
        {"link",
         [&](const std::string& p) {
             test::WriteFile(dir / "target", "old");
             fs::create_symlink("target", p);
         },
         true,
         fs::file_type::symlink,
         "target",
         {"link", "target"}},
        {"dangling",
         [](const std::string& p) { fs::create_symlink("sub/../created", p); },
         true,
         fs::file_type::symlink,
         "created",
         {"created", "dangling"}},
        {"chain",
         [&](const std::string& p) {
             fs::create_symlink("middle", p);
             fs::create_symlink(dir / "end", dir / "middle");
         },
         true,
         fs::file_type::symlink,
         "end",
         {"chain", "end", "middle"}},
        {"loop",
         [&](const std::string& p) {
             fs::create_symlink("other", p);
             fs::create_symlink("loop", dir / "other");
         },
         false,
         fs::file_type::symlink,
         "",
         {"loop", "other"}},
        {"folder",
         [](const std::string& p) { fs::create_directory(p); },
         false,
         fs::file_type::directory,
         "",
         {"folder"}},
        {"fifo",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         false,
         fs::file_type::fifo,
         "",
         {"fifo"}},
        {"null",
         [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         true,
         fs::file_type::symlink,
         "",
         {"null"}},
    };
    fs::create_directory(dir / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        c.make(path);
        std::string why;
        const bool written = test::WithinSeconds(
            10, [&] { return ReplaceFileContents(path, bytes, &why); }, path);
        EXPECT_EQ(written, c.written) << why;
        EXPECT_EQ(written, why.empty()) << why;
        EXPECT_EQ(TypeOf(path), c.after);
        if (!c.landsIn.empty()) {
            EXPECT_EQ(test::ReadFile(dir / c.landsIn), bytes);
        }
        std::vector<std::string> expected = c.entries;
        expected.push_back("sub");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(dir.Path()), expected);
        fs::remove_all(dir.Path());
        fs::create_directory(dir.Path());
        fs::create_directory(dir / "sub");
    }
    EXPECT_EQ(TypeOf("/dev/null"), fs::file_type::character);
}

TEST(AtomicFileTest, AFifoWithAReaderTakesTheBytes) {
    test::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string bytes(300000, 'p');  // more than a pipe holds at once
    auto reader = std::async(std::launch::async, [&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        std::string got;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
        ::close(fd);
        return got;
    });
    // The reader must have opened its end before the write looks for one.
    bool written = false;
    std::string why;
    for (int attempt = 0; attempt < 200 && !written; ++attempt) {
        written = ReplaceFileContents(fifo, bytes, &why);
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(written) << why;
    EXPECT_EQ(test::WithinSeconds(10, [&] { return reader.get(); }), bytes);
    EXPECT_EQ(TypeOf(fifo), fs::file_type::fifo);
}

// A device node of our own: the real /dev/full or /dev/null would be damaged by the very
// fault this guards against.
TEST(AtomicFileTest, DeviceNodesAreWrittenAndKept) {
    test::TempDir dir;
    const std::string full = dir / "full", null = dir / "null";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "no device nodes can be made here";
    }
    std::string why;
    EXPECT_FALSE(ReplaceFileContents(full, "picture", &why));
    EXPECT_EQ(why, std::strerror(ENOSPC));
    EXPECT_TRUE(ReplaceFileContents(null, "picture", &why));
    EXPECT_EQ(TypeOf(full), fs::file_type::character);
    EXPECT_EQ(TypeOf(null), fs::file_type::character);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"full", "null"}));
}

TEST(AtomicFileTest, ModeOfTheReplacedFileIsKept) {
    test::TempDir dir;
    test::WriteFile(dir / "target", "old");
    fs::permissions(dir / "target",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("target", dir / "link");
    ASSERT_TRUE(ReplaceFileContents(dir / "link", "new"));
    EXPECT_EQ(fs::status(dir / "target").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write that was killed leaves its temporary file, named after its process: it goes as
// soon as that process no longer runs, and never while it may still be writing.
TEST(AtomicFileTest, LeftoversOfWritersThatNoLongerRun) {
    test::TempDir dir;
    const std::string target = dir / "quillon.ini";
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {TemporaryPrefix(target, child) + "a1B2c3", true},              // its writer is gone
        {TemporaryPrefix(target, ::getppid()) + "a1B2c3", false},       // its writer runs
        {TemporaryPrefix(target, ::getpid()) + "Zz9Zz9", true},         // ours, from before
        {TemporaryPrefix(target, child) + "a1B2c", false},              // not the pattern
        {TemporaryPrefix(dir / "other.ini", child) + "a1B2c3", false},  // another file's
        {target + ".tmp-x" + std::to_string(child) + "-a1B2c3", false},
    };
    for (const auto& c : cases) test::WriteFile(c.name, "half a write");
    fs::create_directory(TemporaryPrefix(target, child) + "folder");

    RemoveLeftoverTemporaries(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(c.name), !c.removed);
    }
    EXPECT_TRUE(fs::is_directory(TemporaryPrefix(target, child) + "folder"));

    // Through a link, the leftovers beside its target are the ones that go.
    fs::create_directory(dir / "real");
    fs::create_symlink("real/quillon.ini", dir / "linked.ini");
    const std::string beside = TemporaryPrefix(dir / "real/quillon.ini", child) + "q1w2e3";
    test::WriteFile(beside, "half a write");
    ASSERT_TRUE(ReplaceFileContents(dir / "linked.ini", "[Main]\r\n"));
    EXPECT_FALSE(fs::exists(beside));
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"quillon.ini"});
}

TEST(AtomicFileTest, AFailedWriteLeavesTheFileAndNoTemporary) {
    test::TempDir dir;
    const std::string path = dir / "scene.png";
    test::WriteFile(path, "old picture");
    test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    std::string why;
    EXPECT_FALSE(ReplaceFileContents(path, std::string(100000, 'x'), &why));
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(test::ReadFile(path), "old picture");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"scene.png"});
}

}  // namespace
}  // namespace quillon
