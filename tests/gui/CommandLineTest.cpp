/*
 * Runs the command line's work inside the test process: arguments are parsed into a CommandLine,
 * which RunRender or RunCheck carries out against a skin in a temporary folder. The results are
 * judged by exit status, by the text in the streams passed in and by the PNG written. The render
 * is also held against the scene of a real window that reads the same settings file, so both must
 * agree on size, set and pixels. The last test covers the choice of the settings file's path.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "SceneFixture.h"
#include "shell/CommandLine.h"
#include "shell/SettingsFile.h"

namespace quillon {
namespace {

using namespace test;

TEST(CommandLine, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        bool error;
    };
    // Options are tied to their mode: -o is needed by --render and refused with --check, --json is
    // refused alone, and --definitions needs a mode beside it. Set numbers 0 and 10 lie just
    // outside the accepted range, and a size needs both sides, neither of them zero.
    const Case cases[] = {
        {{}, false},
        {{"skins/Blue"}, false},
        {{"a", "b"}, true},
        {{"--render", "s"}, true},
        {{"--render", "s", "-o", "x.png", "--set", "noodles", "--size", "640x480"}, false},
        {{"--render", "s", "-o", "x.png", "--set", "0"}, true},
        {{"--render", "s", "-o", "x.png", "--set", "10"}, true},
        {{"--render", "s", "-o", "x.png", "--size", "640"}, true},
        {{"--render", "s", "-o", "x.png", "--size", "0x480"}, true},
        {{"--render"}, true},
        {{"--check", "s", "--json"}, false},
        {{"--check", "s", "-o", "x.png"}, true},
        {{"--json"}, true},
        {{"--render", "s", "--check", "t", "-o", "x"}, true},
        {{"--frobnicate"}, true},
        {{"--definitions", "d.txt"}, true},
        {{"--check", "s", "--definitions", "d.txt"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        if (c.error) {
            EXPECT_THROW(ParseCommandLine(c.args), UsageError);
        } else {
            EXPECT_NO_THROW(ParseCommandLine(c.args));
        }
    }
    const CommandLine render =
        ParseCommandLine({"--render", "s", "-o", "x.png", "--set", "3", "--no-mascot"});
    EXPECT_EQ(render.RunMode, CommandLine::Mode::Render);
    // Sets count from 1 on the command line and from 0 in the program, so "3" is stored as 2.
    EXPECT_EQ(render.Set, 2);
    EXPECT_EQ(render.Mascot, false);
    // Without --set the value is 9, which no number can give, as 10 is refused.
    EXPECT_EQ(ParseCommandLine({"--render", "s", "-o", "x"}).Set, 9);
}

// The picture the render writes equals, pixel for pixel, the scene the window composes.
TEST(Render, SameSceneAsTheWindow) {
    SceneFixture f;
    // Written before the window starts, so that it opens at 300x200; the render below has no
    // --size and takes the same size from this file.
    WriteFile(f.IniPath(), "[Main]\r\nWidth=300\r\nHeight=200\r\nText=1\r\n");
    TQuillonForm& form = f.StartLoaded();
    // The window must show the set that the render is given as "noodles", or the two scenes would
    // differ.
    form.N5->trigger();
    const Bitmap& scene = form.Scene();
    ASSERT_EQ(scene.Width(), 300);

    CommandLine command = ParseCommandLine(
        {"--render", f.SkinPath(), "-o", f.dir / "out.png", "--set", "noodles"});
    std::ostringstream err;
    ASSERT_EQ(RunRender(command, f.ExePath(), err), ExitOk) << err.str();
    QImage image(QString::fromStdString(f.dir / "out.png"));
    // The size is asserted first because the loops below read 300x200 pixels from both pictures.
    ASSERT_EQ(image.width(), 300);
    ASSERT_EQ(image.height(), 200);
    int differences = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (scene.At(x, y) & 0xFFFFFF)) ++differences;
    EXPECT_EQ(differences, 0);
    // Known colours: window A's frame and the backdrop.
    EXPECT_EQ(image.pixel(16, 16) & 0xFFFFFF, kBlue);
    EXPECT_EQ(image.pixel(250, 150) & 0xFFFFFF, kFuchsia);
}

TEST(Render, OptionsAndFailures) {
    SceneFixture f;
    std::ostringstream err;
    // --size needs no stored size to work from. Set "1" is index 0, which the fixture has not
    // saved, so the pixel that is blue in the test above shows the backdrop here.
    CommandLine command = ParseCommandLine(
        {"--render", f.SkinPath(), "-o", f.dir / "a.png", "--size", "120x90", "--set", "1"});
    ASSERT_EQ(RunRender(command, f.ExePath(), err), ExitOk);
    QImage image(QString::fromStdString(f.dir / "a.png"));
    EXPECT_EQ(image.size(), QSize(120, 90));
    // A set never saved hides every window.
    EXPECT_EQ(image.pixel(16, 16) & 0xFFFFFF, kFuchsia);

    // A damaged stored size is brought within reach, as the window does.
    WriteFile(f.IniPath(), "[Main]\r\nWidth=2147483647\r\nHeight=-5\r\n");
    // With no --size the stored values are used: the width comes down to 16384 and the height of
    // -5 goes up to 1.
    command = ParseCommandLine({"--render", f.SkinPath(), "-o", f.dir / "c.png"});
    ASSERT_EQ(RunRender(command, f.ExePath(), err), ExitOk);
    EXPECT_EQ(QImage(QString::fromStdString(f.dir / "c.png")).size(), QSize(16384, 1));

    command = ParseCommandLine({"--render", f.dir / "none", "-o", f.dir / "b.png",
                                "--definitions", f.dir / "missing.txt"});
    EXPECT_EQ(RunRender(command, f.ExePath(), err), ExitUnreadable);
    // The stream is shared with the renders above, so the file name is searched for rather than
    // the whole text compared.
    EXPECT_NE(err.str().find("missing.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "b.png"));
}

TEST(Check, LinesAndExitStatus) {
    SceneFixture f;
    // "loose" gives no size and yields no line. "deep" has the right size but 32 bits, "big" only
    // a wrong size, and "bad" has both faults, reported depth first.
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\ngone,5,5\nloose,\ndeep,4,4\nbig,10,10\nbad,10,10\n"
              "-%skin%basic_interface\n@chip\n.A=1,1\n");
    WriteFile(f.SkinPath() + "/deep.bmp", SolidBmp(4, 4, 0, 32));
    WriteFile(f.SkinPath() + "/big.bmp", SolidBmp(12, 10, 0));
    WriteFile(f.SkinPath() + "/bad.bmp", SolidBmp(12, 10, 0, 4));
    // The finding carries the name as "Thumbs.db", while its path keeps the spelling on disk.
    WriteFile(f.SkinPath() + "/basic_interface/THUMBS.DB", "x");
    std::ostringstream out, err;
    CommandLine command = ParseCommandLine({"--check", f.SkinPath()});
    EXPECT_EQ(RunCheck(command, f.ExePath(), out, err), ExitFindings);
    EXPECT_EQ(out.str(),
              "gone\tunreadable\texpected=5x5 reason=missing\n"
              "deep\tdepth\tbpp=32\n"
              "big\tsize\tactual=12x10 expected=10x10\n"
              "bad\tdepth\tbpp=4\n"
              "bad\tsize\tactual=12x10 expected=10x10\n"
              "Thumbs.db\tstray\tpath=" + f.SkinPath() + "/basic_interface/THUMBS.DB\n");

    std::ostringstream json;
    // The same findings as JSON, with the sizes as separate numbers and the same exit status.
    command = ParseCommandLine({"--check", f.SkinPath(), "--json"});
    EXPECT_EQ(RunCheck(command, f.ExePath(), json, err), ExitFindings);
    EXPECT_NE(json.str().find("{\"name\": \"bad\", \"problem\": \"size\", \"width\": 12, "
                              "\"height\": 10, \"expectedWidth\": 10, \"expectedHeight\": 10}"),
              std::string::npos);

    // A sound skin: no finding, status 0; a broken definition: status 2 and its message.
    SceneFixture sound;
    std::ostringstream none;
    EXPECT_EQ(RunCheck(ParseCommandLine({"--check", sound.SkinPath()}), sound.ExePath(), none, err),
              ExitOk);
    EXPECT_EQ(none.str(), "");
    // The window line is the file's second, and the message must give that number, counted from 1.
    WriteFile(sound.dir / "setting.txt", "//T\n.A=1,2,3\n");
    std::ostringstream broken;
    EXPECT_EQ(RunCheck(ParseCommandLine({"--check", sound.SkinPath()}), sound.ExePath(), none,
                       broken),
              ExitUnreadable);
    EXPECT_NE(broken.str().find("2行目"), std::string::npos);
}

TEST(SettingsLocation, BesideTheProgramOrInTheUsersConfiguration) {
    // With true the path lies beside the program. With false an absolute configuration folder wins
    // over the home folder, and its quillon subfolder exists after the call; a relative one is
    // passed over for .config under home.
    TempDir dir;
    EXPECT_EQ(SettingsFileLocationFor("/opt/q/quillon", true, nullptr, "/home/u"),
              "/opt/q/quillon.ini");
    const std::string xdg = dir / "config";
    EXPECT_EQ(SettingsFileLocationFor("/usr/lib/quillon/quillon", false, xdg.c_str(), "/home/u"),
              xdg + "/quillon/quillon.ini");
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/quillon"));
    const std::string home = dir / "home";
    EXPECT_EQ(SettingsFileLocationFor("/usr/lib/quillon/quillon", false, "relative", home.c_str()),
              home + "/.config/quillon/quillon.ini");
}

}  // namespace
}  // namespace quillon
