// The window against a damaged settings file, companion files that are no regular files,
// leftovers of killed saves and a definition line of megabytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SceneFixture.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

using test::FormFixture;
using test::SceneFixture;
using Kind = ScriptedDialogs::Kind;

// A stored size of nothing is no window: the client keeps room for its label column and
// display text, and that is what is saved back.
TEST(HostileWindow, AStoredSizeBelowTheDesignedMinimum) {
    const struct {
        const char* stored;
        QSize shown;
    } cases[] = {
        {"Width=0\r\nHeight=0", QSize(103, 36)},
        {"Width=1\r\nHeight=-7", QSize(103, 36)},
        {"Width=0\r\nHeight=400", QSize(103, 400)},
        {"Width=300\r\nHeight=200", QSize(300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FormFixture f;
        test::WriteFile(f.IniPath(), std::string("[Main]\r\n") + c.stored + "\r\n");
        EXPECT_EQ(f.Start().ImageBack->size(), c.shown);
        f.Close();
        const ProfileFile ini(f.IniPath());
        EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), c.shown.width());
        EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), c.shown.height());
    }
}

// Saves killed before their rename leave temporary files named after their process; the
// next start removes those whose process is gone, and no other.
TEST(HostileWindow, LeftoversOfKilledSavesGoAtStart) {
    FormFixture f;
    test::WriteFile(f.IniPath(), "[Main]\r\nTop=20\r\n");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = TemporaryPrefix(f.IniPath(), gone) + "k1L2m3";
    const std::string alive = TemporaryPrefix(f.IniPath(), ::getppid()) + "k1L2m3";
    test::WriteFile(dead, std::string(1 << 20, 'x'));
    test::WriteFile(alive, std::string(1 << 20, 'x'));
    f.Start();
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive));
}

// A companion file that is a FIFO stops the start at once with what it is, and is not
// waited on.
TEST(HostileWindow, CompanionFilesThatAreFifos) {
    for (const char* name : {"setting.txt", "language.txt"}) {
        SCOPED_TRACE(name);
        FormFixture f;
        ASSERT_EQ(::mkfifo((f.dir / name).c_str(), 0600), 0);
        try {
            f.Start();
            ADD_FAILURE() << "started";
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.Problem(), FileProblem::NotRegularFile);
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos);
        }
    }
}

TEST(HostileWindow, ABrokenLineOfMegabytesIsQuotedShort) {
    SceneFixture f;
    const std::string definitions = test::ReadFile(f.dir / "setting.txt");
    test::WriteFile(f.dir / "setting.txt",
                    definitions + ".Broken" + std::string(10 << 20, 'x') + "\r\n");
    f.StartLoaded();
    const std::vector<std::string> messages = f.dialogs->Texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_LT(messages.front().size(), 600u);
    EXPECT_TRUE(messages.front().ends_with(std::string(50, 'x') + "…")) << messages.front();
}

}  // namespace
}  // namespace quillon
