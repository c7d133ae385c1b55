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
