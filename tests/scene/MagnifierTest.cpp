// The magnifier's view: size rounded up to whole blocks, centred on the mouse, kept at
// the scene's top-left, pushed inwards at its right and bottom.
#include <gtest/gtest.h>

#include <climits>

#include "platform/Draw.h"
#include "scene/Magnifier.h"

namespace quillon {
namespace {

struct Case {
    const char* Name;
    int X, Y, ImageWidth, ImageHeight, SceneWidth, SceneHeight, Factor;
    int Left, Top, SourceWidth, SourceHeight, Width, Height;
};

TEST(MagnifierTest, ViewTable) {
    const Case cases[] = {
        // 350 is no multiple of 4: 352 by 352 shows 88 by 88 scene pixels.
        {"centred", 100, 100, 350, 350, 848, 564, 4, 56, 56, 88, 88, 352, 352},
        {"top-left corner", 5, 5, 350, 350, 848, 564, 4, 0, 0, 88, 88, 352, 352},
        {"left edge only", 5, 300, 350, 350, 848, 564, 4, 0, 256, 88, 88, 352, 352},
        {"right and bottom edge", 847, 563, 350, 350, 848, 564, 4, 760, 476, 88, 88, 352, 352},
        {"beyond the scene", 2000, 900, 350, 350, 848, 564, 4, 760, 476, 88, 88, 352, 352},
        {"factor 2", 300, 200, 371, 282, 848, 564, 2, 207, 130, 186, 141, 372, 282},
        {"factor 6", 400, 300, 350, 350, 848, 564, 6, 371, 271, 59, 59, 354, 354},
        {"factor 8", 10, 600, 350, 282, 848, 564, 8, 0, 528, 44, 36, 352, 288},
        {"exact multiple", 100, 100, 352, 352, 848, 564, 4, 56, 56, 88, 88, 352, 352},
        // The source is wider than the scene: pushed in at the right edge, it starts
        // before the scene's left edge and no clamp follows.
        {"scene narrower than source", 200, 100, 1000, 700, 400, 300, 2, -100, -50, 500, 350, 1000,
         700},
        {"factor 1", 50, 50, 10, 10, 848, 564, 1, 45, 45, 10, 10, 10, 10},
        {"factor 0 counts as 1", 50, 50, 10, 10, 848, 564, 0, 45, 45, 10, 10, 10, 10},
        {"negative factor counts as 1", 50, 50, 10, 10, 848, 564, -4, 45, 45, 10, 10, 10, 10},
        {"empty image", 50, 50, 0, 0, 848, 564, 4, 50, 50, 0, 0, 0, 0},
        {"huge factor", 50, 50, 350, 350, 848, 564, INT_MAX, 50, 50, 1, 1, INT_MAX, INT_MAX},
        {"mouse far off", INT_MIN, INT_MAX, 350, 350, 848, 564, 4, 0, 476, 88, 88, 352, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const MagnifierView v = MagnifierSource(c.X, c.Y, c.ImageWidth, c.ImageHeight, c.SceneWidth,
                                                c.SceneHeight, c.Factor);
        EXPECT_EQ(v.Left, c.Left);
        EXPECT_EQ(v.Top, c.Top);
        EXPECT_EQ(v.SourceWidth, c.SourceWidth);
        EXPECT_EQ(v.SourceHeight, c.SourceHeight);
        EXPECT_EQ(v.Width, c.Width);
        EXPECT_EQ(v.Height, c.Height);
        EXPECT_GE(v.Factor, 1);
    }
}

TEST(MagnifierTest, SourceRectangleOfTheDesignedExample) {
    const MagnifierView v = MagnifierSource(100, 100, 350, 350, 848, 564, 4);
    EXPECT_EQ(v.Source(), (Rect{56, 56, 144, 144}));
    // At the right edge the view ends exactly where the scene does.
    const MagnifierView edge = MagnifierSource(847, 10, 350, 350, 848, 564, 4);
    EXPECT_EQ(edge.Source().Right, 848);
}

// The view and the stretched copy together: exact blocks, and black where the source
// lies before the scene.
TEST(MagnifierTest, CopyShowsExactBlocksAndBlackBeforeTheScene) {
    constexpr int kSceneWidth = 5, kSceneHeight = 4;
    Bitmap scene(kSceneWidth, kSceneHeight);
    for (int y = 0; y < kSceneHeight; ++y)
        for (int x = 0; x < kSceneWidth; ++x) scene.Row(y)[x] = 0x010101u * (1 + y * 10 + x);
    Bitmap image(13, 9, 0xABCDEFu);
    const MagnifierView v =
        MagnifierSource(1, 1, image.Width(), image.Height(), kSceneWidth, kSceneHeight, 2);
    ASSERT_EQ(v.Source(), (Rect{-2, -1, 5, 4}));
    StretchCopy(image, scene, v.Source(), v.Factor, 0);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const int sx = v.Left + x / 2, sy = v.Top + y / 2;
            const bool inside = sx >= 0 && sy >= 0 && sx < kSceneWidth && sy < kSceneHeight;
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            EXPECT_EQ(image.At(x, y), inside ? scene.At(sx, sy) : 0u);
        }
    }
}

// The zoom window's view in one call: the source kept inside the scene at its far edge,
// black where it lies before a scene smaller than the view.
TEST(MagnifierTest, MagnifyDrawsTheViewKeptInsideTheScene) {
    Bitmap scene(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) scene.Row(y)[x] = 0x010101u * (1 + y * 10 + x);
    Bitmap edge(4, 4, 0xABCDEFu);
    const MagnifierView atEdge = Magnify(edge, scene, 5, 3, 2);
    EXPECT_EQ(atEdge.Source(), (Rect{4, 2, 6, 4}));
    EXPECT_EQ(edge.At(3, 3), scene.At(5, 3));
    EXPECT_EQ(edge.At(0, 0), scene.At(4, 2));
    Bitmap wide(16, 4, 0xABCDEFu);
    const MagnifierView beyond = Magnify(wide, scene, 5, 0, 2);
    EXPECT_EQ(beyond.Left, -2);
    EXPECT_EQ(wide.At(0, 0), ColorToPixel(clBlack));
    EXPECT_EQ(wide.At(15, 0), scene.At(5, 0));
}

}  // namespace
}  // namespace quillon
