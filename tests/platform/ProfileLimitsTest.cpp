#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/LineList.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// A settings file kept as a link (dotfiles in a repository) stays a link, also while its
// target does not exist yet.
TEST(ProfileLimitsTest, ADanglingLinkIsWrittenThrough) {
    test::TempDir dir;
    fs::create_directory(dir / "dotfiles");
    fs::create_symlink("dotfiles/quillon.ini", dir / "quillon.ini");
    ProfileFile profile(dir / "quillon.ini");
    EXPECT_FALSE(profile.ReadFailed());
    profile.WriteInteger("Main", "Top", 7);
    EXPECT_TRUE(fs::is_symlink(dir / "quillon.ini"));
    EXPECT_EQ(test::ReadFile(dir / "dotfiles/quillon.ini"), "[Main]\r\nTop=7\r\n");
}

// Line feeds become CR LF when written: a file that would pass what the program reads
// back is not written, so the settings stay readable at the next start.
TEST(ProfileLimitsTest, NoFileIsWrittenThatTheNextStartWouldRefuse) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    const struct {
        std::size_t emptyLines;
        bool written;
    } cases[] = {
        {MaxTextFileBytes / 2 - 64, true},
        {MaxTextFileBytes / 2 + 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emptyLines);
        const std::string original = "[Main]\n" + std::string(c.emptyLines, '\n');
        test::WriteFile(path, original);
        ProfileFile profile(path);
        ASSERT_FALSE(profile.ReadFailed());
        if (c.written) {
            profile.WriteInteger("Main", "Top", 1);
            EXPECT_LE(fs::file_size(path), MaxTextFileBytes);
            EXPECT_EQ(ProfileFile(path).ReadInteger("Main", "Top", 0), 1);
        } else {
            EXPECT_THROW(profile.WriteInteger("Main", "Top", 1), ProfileWriteError);
            EXPECT_EQ(fs::file_size(path), original.size());
        }
    }
}

// Memory follows the file's size, not its line count: 16 MB of line feeds read and updated
// within a bound far below the 32 bytes a line that strings would take.
TEST(ProfileLimitsTest, ManyEmptyLinesTakeTheMemoryOfTheirBytes) {
    if (test::AddressSanitized) GTEST_SKIP() << "address space limits do not work with ASan";
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    constexpr std::size_t kLines = 16'000'000;
    test::WriteFile(path, "[Set1]\n" + std::string(kLines, '\n') + "Status=1,2,1\n");
    const int status = test::RunWithAddressLimit(256ull << 20, [&] {
        ProfileFile profile(path);
        if (profile.ReadString("Set1", "Status", "") != "1,2,1") return 1;
        profile.Update([](ProfileFile& ini) { ini.WriteInteger("Main", "Top", 1); });
        const LineList lines = LoadLineList(path, TextEncoding::Cp932);
        std::size_t count = 0;
        for (std::string_view line : lines) count += line.empty() ? 1 : 0;
        return count == kLines ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quillon
