// The program itself in its modes without window: they start no Qt platform, so they work
// under a QT_QPA_PLATFORM that names no plugin and without any display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PngReader.h"
#include "TestSupport.h"

namespace quillon {
namespace {

using namespace test;

const std::filesystem::path kData = std::filesystem::path(test::SourcePath("data"));

// Runs the program with arguments under an environment that no Qt platform can start in,
// with Qt asked to say every plugin it loads; returns the exit status.
int RunProgram(const std::string& arguments, const std::string& errFile) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform QT_DEBUG_PLUGINS=1 '" +
        std::string(QUILLON_PROGRAM) + "' " + arguments + " >/dev/null 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(HeadlessProgram, ModesRunWithoutAnyQtPlatform) {
    TempDir dir;
    const std::string skin = Quoted(kData / "sample-skin");
    const std::string definitions = " --definitions " + Quoted(kData / "setting.txt");
    struct Case {
        const char* Name;
        std::string Arguments;
        int Status;
    };
    const Case cases[] = {
        {"render", "--render " + skin + " --mascot -o " + Quoted(dir / "scene.png") + definitions,
         0},
        {"render without text",
         "--render " + skin + " -o " + Quoted(dir / "plain.png") + definitions, 0},
        {"inspect", "--inspect " + skin + " 20,430 --mascot" + definitions, 0},
        {"check", "--check " + skin + definitions, 0},
        {"sheet", "--sheet " + skin + " -o " + Quoted(dir / "sheet.png") + definitions, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunProgram(c.Arguments, dir / "err.txt"), c.Status);
        // Qt says nothing: it loaded no plugin and met no platform.
        EXPECT_EQ(ReadFile(dir / "err.txt"), "");
    }
    // The text parts are on the picture: the chat lines differ from the picture without them.
    const Bitmap scene = ReadPng(dir / "scene.png");
    const Bitmap plain = ReadPng(dir / "plain.png");
    ASSERT_EQ(scene.Width(), 848);
    ASSERT_EQ(plain.Width(), 848);
    int textPixels = 0;
    for (int y = 424; y < 496; ++y)
        for (int x = 12; x < 140; ++x) textPixels += scene.At(x, y) != plain.At(x, y);
    EXPECT_GT(textPixels, 150);
    EXPECT_GT(ReadPng(dir / "sheet.png").Width(), 0);
}

// The output of a shell command, with its standard error.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(HeadlessProgram, NeedsNoQtLibrary) {
    const std::string needed = Output("readelf -d '" + std::string(QUILLON_PROGRAM) + "'");
    ASSERT_NE(needed.find("NEEDED"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libQt"), std::string::npos) << needed;
}

TEST(HeadlessProgram, WindowIsTheProgramBesideIt) {
    // Without a display, the window program says so itself.
    TempDir dir;
    EXPECT_EQ(RunProgram("", dir / "err.txt"), 1);
    EXPECT_NE(ReadFile(dir / "err.txt").find("quillon: no display can be opened"),
              std::string::npos);
    // A copy of the program alone cannot start a window, and says which program is missing.
    std::filesystem::copy_file(QUILLON_PROGRAM, dir / "quillon");
    const std::string said = Output("env -u DISPLAY '" + (dir / "quillon") + "'; echo status=$?");
    EXPECT_NE(said.find("quillon: cannot start the window program " + (dir / "quillon-window") +
                        ": No such file or directory"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("status=1"), std::string::npos) << said;
}

}  // namespace
}  // namespace quillon
