// The window and the command line draw the same scene, text parts included.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "PngReader.h"
#include "SceneFixture.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessModes.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

const std::filesystem::path kData = std::filesystem::path(test::SourcePath("data"));

// The picture the render writes equals, pixel for pixel, the scene the window composes.
TEST(Render, SameSceneAsTheWindow) {
    SceneFixture f;
    MonoTextRenderer text;
    WriteFile(f.IniPath(), "[Main]\r\nWidth=300\r\nHeight=200\r\nText=1\r\n");
    TQuillonForm& form = f.StartLoaded();
    form.N5->trigger();
    const Bitmap& scene = form.Scene();
    ASSERT_EQ(scene.Width(), 300);

    CommandLine command = ParseCommandLine({"--render", f.SkinPath(), "-o", f.dir / "out.png",
                                            "--set", "noodles", "--size", "300x200", "--mascot"});
    std::ostringstream err;
    ASSERT_EQ(RunRender(command, f.ExePath(), text, err), ExitOk) << err.str();
    const Bitmap image = ReadPng(f.dir / "out.png");
    ASSERT_EQ(image.Width(), 300);
    ASSERT_EQ(image.Height(), 200);
    EXPECT_EQ(Differences(scene, image), 0);
    // Known colours: window A's frame and the backdrop.
    EXPECT_EQ(image.At(16, 16) & 0xFFFFFF, kBlue);
    EXPECT_EQ(image.At(250, 150) & 0xFFFFFF, kFuchsia);
}

// The sample's text parts, Latin and Japanese, come out of both the same.
TEST(Render, SampleWithTextSameAsTheWindow) {
    FormFixture f;
    std::filesystem::copy_file(kData / "setting.txt", f.dir / "setting.txt");
    WriteFile(f.IniPath(), "[Main]\r\nWidth=848\r\nHeight=564\r\nText=1\r\n");
    TQuillonForm& form = f.Start();
    form.DropPaths({QString::fromStdString((kData / "sample-skin").string())});
    ASSERT_TRUE(form.Model().SkinLoaded);
    const Bitmap& scene = form.Scene();
    ASSERT_EQ(scene.Width(), 848);

    MonoTextRenderer text;
    std::ostringstream err;
    ASSERT_EQ(RunRender(ParseCommandLine({"--render", (kData / "sample-skin").string(), "-o",
                                          f.dir / "out.png", "--mascot"}),
                        f.ExePath(), text, err),
              ExitOk)
        << err.str();
    const Bitmap image = ReadPng(f.dir / "out.png");
    ASSERT_EQ(image.Width(), 848);
    ASSERT_EQ(image.Height(), 564);
    EXPECT_EQ(Differences(scene, image), 0);
    // With the text off, the window differs from it: the comparison sees the text.
    form.M2->trigger();
    EXPECT_GT(Differences(form.Scene(), image), 200);
}

}  // namespace
}  // namespace quillon
