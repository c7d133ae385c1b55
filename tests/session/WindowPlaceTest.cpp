// Where the zoom window and the check report go beside the main window: on the screen, and
// off the scene's windows where the screen has no room beside it.
#include <gtest/gtest.h>

#include "session/WindowPlace.h"

namespace quillon {
namespace {

Rect Box(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

std::int64_t Covered(const Rect& a, const std::vector<Rect>& windows) {
    std::int64_t covered = 0;
    for (const Rect& b : windows) {
        const int w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
        const int h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
        if (w > 0 && h > 0) covered += std::int64_t{w} * h;
    }
    return covered;
}

TEST(WindowPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
    const Rect fullHd = Box(0, 0, 1920, 1050);
    const Rect laptop = Box(0, 0, 1366, 738);
    // The scene of an 860 by 620 main window at (20, 20): a Status window at its top left.
    const std::vector<Rect> scene{Box(28, 70, 300, 200), Box(400, 300, 300, 200)};
    const struct {
        const char* name;
        Rect room, main;
        int width, height, minWidth;
        Rect place;
    } cases[] = {
        {"room on the right", fullHd, Box(20, 20, 860, 620), 720, 360, 720, Box(880, 20, 720, 360)},
        {"room on the left only", fullHd, Box(1000, 100, 860, 620), 720, 360, 720,
         Box(280, 100, 720, 360)},
        {"low on the screen: moved up to fit", fullHd, Box(20, 900, 860, 620), 720, 360, 720,
         Box(880, 690, 720, 360)},
        {"a narrow screen: narrower on the right", laptop, Box(20, 20, 860, 620), 720, 360, 420,
         Box(880, 20, 486, 360)},
        {"a narrow screen: the zoom window keeps its size", laptop, Box(0, 0, 860, 620), 350, 350,
         350, Box(860, 0, 350, 350)},
        {"wider on the left than on the right", laptop, Box(480, 0, 860, 620), 720, 360, 420,
         Box(0, 0, 480, 360)},
        {"taller than the screen", laptop, Box(20, 20, 860, 620), 400, 2000, 400,
         Box(880, 0, 400, 738)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceBeside(c.main, c.width, c.height, c.minWidth, c.room, scene), c.place);
    }
}

TEST(WindowPlace, WithoutRoomBesideItCoversLeastOfTheScene) {
    const Rect laptop = Box(0, 0, 1366, 738);
    // A centred main window leaves 253 pixels each side: no room for the report.
    const Rect main = Box(253, 0, 860, 660);
    const struct {
        const char* name;
        std::vector<Rect> scene;
        int width, height;
        std::int64_t covered;
    } cases[] = {
        // The scene's free lower part takes the report whole.
        {"the scene's windows at its top",
         {Box(261, 40, 300, 200), Box(600, 40, 400, 250)},
         720,
         320,
         0},
        // The Status window fills the scene's top left: the report goes to its right.
        {"a Status window at the top left", {Box(261, 40, 300, 600)}, 720, 320, 0},
        // Nothing is free: it still covers as little as it can.
        {"windows everywhere", {Box(0, 0, 1366, 738)}, 720, 320, 720 * 320},
        // No window of the scene shown: where the main window is least covered.
        {"an empty scene", {}, 720, 320, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect place = PlaceBeside(main, c.width, c.height, 420, laptop, c.scene);
        EXPECT_EQ(place.Width(), c.width);
        EXPECT_EQ(place.Height(), c.height);
        EXPECT_GE(place.Left, laptop.Left);
        EXPECT_GE(place.Top, laptop.Top);
        EXPECT_LE(place.Right, laptop.Right);
        EXPECT_LE(place.Bottom, laptop.Bottom);
        EXPECT_EQ(Covered(place, c.scene), c.covered);
    }
    // Of equal places, the one that hides least of the main window: low at a side.
    const Rect place = PlaceBeside(main, 720, 320, 420, laptop, {});
    EXPECT_EQ(Covered(place, {main}), std::int64_t{720 - 253} * (660 - (738 - 320)));
}

TEST(WindowPlace, TheShownWindowsOnTheScreen) {
    SkinModel model;
    auto add = [&](int left, int top, int width, int height, bool visible) {
        vWindow w;
        w.Left = left;
        w.Top = top;
        w.Width = width;
        w.Height = height;
        w.Visible = visible;
        model.WindowList.push_back(w);
    };
    add(10, 20, 100, 50, true);
    add(0, 0, 100, 100, false);                      // hidden
    add(5, 5, 0, 10, true);                          // nothing to show
    add(2147483000, -2147483000, 1000, 1000, true);  // a stored place far off
    const std::vector<Rect> shown = ShownWindows(model, 300, 400);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], Box(310, 420, 100, 50));
    EXPECT_EQ(shown[1], (Rect{1 << 24, -(1 << 24), 1 << 24, -(1 << 24)}));
}

}  // namespace
}  // namespace quillon
