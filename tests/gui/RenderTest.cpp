// The window and the command line draw the same scene, text parts included.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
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

// The sample's text parts, Latin and Japanese, come out of both the same whatever
// resolution the screen reports: the scene is the game's pixels. A scaled screen scales the
// whole scene, and a window too large for the screen is made smaller and scrolls. The test
// runs again on screens of other resolutions (QUILLON_TEST_RATIO gives the scale they make).
TEST(Render, SampleWithTextSameAsTheWindow) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const char* ratioWanted = std::getenv("QUILLON_TEST_RATIO");
    const qreal ratio = ratioWanted ? std::atof(ratioWanted) : 1.0;
    ASSERT_EQ(screen->devicePixelRatio(), ratio);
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

    // On the screen: each scene pixel a square of screen pixels where the desktop scales.
    const QImage shown = form.ImageBack->grab().toImage();
    ASSERT_EQ(shown.width(), qRound(848 * ratio));
    ASSERT_EQ(shown.height(), qRound(564 * ratio));
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int sx = static_cast<int>(x / ratio), sy = static_cast<int>(y / ratio);
            wrong += (shown.pixel(x, y) & 0xFFFFFF) != (image.At(sx, sy) & 0xFFFFFF);
        }
    }
    EXPECT_EQ(wrong, 0);

    EXPECT_LE(form.frameGeometry().width(), screen->availableGeometry().width());
    EXPECT_LE(form.frameGeometry().height(), screen->availableGeometry().height());
    // Where the screen has room for the whole scene the window shows it all; where it has
    // not, the scene scrolls and keeps its size. The screens are wide enough for the scene
    // and a scroll bar beside it.
    const bool room = screen->availableSize().height() > 564 + 100;
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SceneScroll->verticalScrollBar()->isVisible(), !room);
    EXPECT_FALSE(form.SceneScroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(form.ImageBack->size(), QSize(848, 564));

    // With the text off, the window differs from it: the comparison sees the text.
    form.M2->trigger();
    EXPECT_GT(Differences(form.Scene(), image), 200);
}

}  // namespace
}  // namespace quillon
