// Where the settings file lives: beside the program for a copy of the user's own, in the
// user's configuration folder for an installation for all users.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"

namespace quillon {
namespace {

using namespace test;

// Settings shipped beside a program the user cannot write to are where the user's own
// start; the user's own file is never replaced by them.
TEST(SettingsLocation, SettingsShippedBesideTheProgramSeedTheUsersOwn) {
    TempDir dir;
    const std::string program = dir / "lib/quillon";
    WriteFile(program + ".ini", "[Set1]\r\nChat=1,2,1\r\n");
    const std::string config = dir / "config";
    const std::string own =
        SettingsFileLocationFor(program, {.Writable = false}, config.c_str(), nullptr);
    EXPECT_EQ(own, config + "/quillon/quillon.ini");
    EXPECT_EQ(ReadFile(own), "[Set1]\r\nChat=1,2,1\r\n");
    WriteFile(own, "[Set1]\r\nChat=5,5,0\r\n");
    SettingsFileLocationFor(program, {.Writable = false}, config.c_str(), nullptr);
    EXPECT_EQ(ReadFile(own), "[Set1]\r\nChat=5,5,0\r\n");
}

TEST(SettingsLocation, BesideTheProgramOrInTheUsersConfiguration) {
    TempDir dir;
    EXPECT_EQ(SettingsFileLocationFor("/opt/q/quillon", {.Writable = true}, nullptr, "/home/u"),
              "/opt/q/quillon.ini");
    const std::string xdg = dir / "config";
    EXPECT_EQ(SettingsFileLocationFor("/usr/lib/quillon/quillon", {}, xdg.c_str(), "/home/u"),
              xdg + "/quillon/quillon.ini");
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/quillon"));
    const std::string home = dir / "home";
    EXPECT_EQ(SettingsFileLocationFor("/usr/lib/quillon/quillon", {}, "relative", home.c_str()),
              home + "/.config/quillon/quillon.ini");
}

TEST(SettingsLocation, ASystemInstallationUsesTheUsersConfigurationEvenWhenWritable) {
    TempDir dir;
    const std::string xdg = dir / "config";
    const std::string perUser = xdg + "/quillon/quillon.ini";
    struct Case {
        const char* executable;
        ProgramFolder folder;
        bool beside;
    };
    const Case cases[] = {
        // Root can write into the packaged program's folder, which still is not the user's.
        {"/usr/lib/quillon/quillon", {.Writable = true}, false},
        {"/usr/local/lib/quillon/quillon", {.Writable = true}, false},
        // A shared folder of root's that happens to be writable for the user.
        {"/opt/q/quillon", {.Writable = true, .OwnedByRootForUser = true}, false},
        // Copies built or unpacked by the user, root included, keep their settings beside them.
        {"/opt/q/quillon", {.Writable = true}, true},
        {"/root/quillon/build/quillon", {.Writable = true}, true},
        {"/home/u/usr/quillon", {.Writable = true}, true},
        {"/usrlocal/quillon", {.Writable = true}, true},
    };
    for (const Case& c : cases) {
        const std::string beside = std::string(c.executable) + ".ini";
        EXPECT_EQ(SettingsFileLocationFor(c.executable, c.folder, xdg.c_str(), "/home/u"),
                  c.beside ? beside : perUser)
            << c.executable;
    }
}

// The window's own executable and the command line share quillon.ini; a file kept under the
// window's name by an earlier version is taken over once, and never over a quillon.ini.
TEST(SettingsLocation, EveryExecutableOfTheProgramSharesOneFile) {
    struct Case {
        const char* name;
        bool installed;
        bool hasShared;   // a quillon.ini exists already
        bool hasWindows;  // a quillon-window.ini exists
        const char* expectShared;
        bool expectWindowsKept;
    };
    const Case cases[] = {
        {"beside, nothing yet", false, false, false, nullptr, false},
        {"beside, only the window's", false, false, true, "[Main]\r\nCheck=1\r\n", false},
        {"beside, both", false, true, true, "[Set1]\r\n", true},
        {"installed, only the window's", true, false, true, "[Main]\r\nCheck=1\r\n", false},
        {"installed, both", true, true, true, "[Set1]\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string program = dir / "lib/quillon-window";
        const std::string config = dir / "config";
        const std::string folder = c.installed ? config + "/quillon/" : dir / "lib/";
        std::filesystem::create_directories(folder);
        if (c.hasShared) WriteFile(folder + "quillon.ini", "[Set1]\r\n");
        if (c.hasWindows) WriteFile(folder + "quillon-window.ini", "[Main]\r\nCheck=1\r\n");
        const std::string found = SettingsFileLocationFor(
            program, {.Writable = !c.installed, .OwnedByRootForUser = c.installed}, config.c_str(),
            nullptr);
        EXPECT_EQ(found, folder + "quillon.ini");
        EXPECT_EQ(
            SettingsFileLocationFor(dir / "lib/quillon",
                                    {.Writable = !c.installed, .OwnedByRootForUser = c.installed},
                                    config.c_str(), nullptr),
            found);
        if (c.expectShared) {
            EXPECT_EQ(ReadFile(found), c.expectShared);
        } else {
            EXPECT_FALSE(std::filesystem::exists(found));
        }
        EXPECT_EQ(std::filesystem::exists(folder + "quillon-window.ini"), c.expectWindowsKept);
    }
}

// Every front end finds the program's companion files through one answer.
TEST(ProgramFiles, CompanionFilesLieInTheProgramsFolder) {
    const ProgramFiles given("/opt/q/lib/quillon");
    EXPECT_EQ(given.Folder, "/opt/q/lib/");
    EXPECT_EQ(given.Definitions(), "/opt/q/lib/setting.txt");
    EXPECT_EQ(given.Languages(), "/opt/q/lib/language.txt");
    EXPECT_EQ(given.WebPage(), "/opt/q/lib/web/");
    EXPECT_EQ(given.WindowProgram(), "/opt/q/lib/quillon-window");

    const ProgramFiles running;
    EXPECT_EQ(running.Executable, ExecutablePath());
    EXPECT_EQ(running.Folder + "test_session", running.Executable);
}

}  // namespace
}  // namespace quillon
