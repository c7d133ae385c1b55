// The card of a shared skin: its size, the scene scaled into it by averaging or enlarged
// by whole pixels, the name and caption drawn below it and cut to the card's width.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/Bitmap.h"
#include "session/SkinCard.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

constexpr Pixel kNameInk = ColorToPixel(0xF2F2F2);

// The box of the pixels equal to value; empty when there are none.
Rect BoxOf(const Bitmap& b, Pixel value) {
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.At(x, y) == value)
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box.Left == INT_MAX ? Rect{} : box;
}

TEST(AreaScaledTest, EachPixelIsTheAverageOfTheAreaItCovers) {
    // Three columns into two: each target column covers one source column whole and half
    // of the middle one.
    Bitmap source(3, 1);
    source.Row(0)[0] = 0x000000;
    source.Row(0)[1] = 0x5A5A5A;  // 90
    source.Row(0)[2] = 0xB4B4B4;  // 180
    const Bitmap out = AreaScaled(source, 2, 1);
    ASSERT_EQ(out.Width(), 2);
    EXPECT_EQ(out.At(0, 0), 0x1E1E1Eu);  // (0*2 + 90) / 3 = 30
    EXPECT_EQ(out.At(1, 0), 0x969696u);  // (90 + 180*2) / 3 = 150

    // Both sides halved: a 2x2 block of four channels' values gives their mean.
    Bitmap square(2, 2);
    square.Row(0)[0] = 0x0000FF;
    square.Row(0)[1] = 0x00FF00;
    square.Row(1)[0] = 0xFF0000;
    square.Row(1)[1] = 0x000000;
    EXPECT_EQ(AreaScaled(square, 1, 1).At(0, 0), 0x404040u);  // 255/4 rounded

    EXPECT_TRUE(AreaScaled(Bitmap(), 4, 4).Empty());
    EXPECT_TRUE(AreaScaled(square, 0, 4).Empty());
}

TEST(SkinCardTest, ALargeSceneIsScaledDownAboveTheName) {
    MonoTextRenderer text;
    const Pixel scenePixel = 0x336699;
    const Bitmap card = MakeSkinCard(Bitmap(1696, 1128, scenePixel), "Meadow", "A skin", text);
    ASSERT_EQ(card.Width(), SkinCardWidth);
    ASSERT_EQ(card.Height(), SkinCardHeight);
    const Rect scene = BoxOf(card, scenePixel);
    ASSERT_FALSE(scene.Empty());
    // The whole scene in a smaller rectangle of the same shape, centred.
    EXPECT_LT(scene.Height(), 630 - 80);
    EXPECT_NEAR(double(scene.Width()) / scene.Height(), 1696.0 / 1128.0, 0.01);
    EXPECT_NEAR(scene.Left, SkinCardWidth - scene.Right, 1);
    const Rect name = BoxOf(card, kNameInk);
    ASSERT_FALSE(name.Empty());
    EXPECT_GE(name.Top, scene.Bottom);
    EXPECT_LE(name.Bottom, SkinCardHeight);
    // The caption, in its own colour, under the name.
    const Rect caption = BoxOf(card, ColorToPixel(0xBCB2A8));
    ASSERT_FALSE(caption.Empty());
    EXPECT_GE(caption.Top, name.Bottom);
}

TEST(SkinCardTest, ASmallSceneIsEnlargedByWholePixels) {
    MonoTextRenderer text;
    Bitmap scene(100, 50, 0x102030);
    scene.Row(0)[0] = 0xFFFF00;
    const Bitmap card = MakeSkinCard(scene, "Tiny", "", text);
    const Rect corner = BoxOf(card, 0xFFFF00);
    // Four times as large at most: the corner pixel is a 4 by 4 block.
    EXPECT_EQ(corner.Width(), 4);
    EXPECT_EQ(corner.Height(), 4);
    EXPECT_EQ(BoxOf(card, 0x102030).Width(), 400);
}

TEST(SkinCardTest, TextsTooLongAreCutWithinTheMargins) {
    MonoTextRenderer text;
    const std::string longName(300, 'W');
    const std::string longCaption = std::string(40, 'x') + "\xE3\x81\x82" + std::string(200, 'y');
    const Bitmap card = MakeSkinCard(Bitmap(848, 564, 0x000000), longName, longCaption, text);
    for (const Pixel ink : {kNameInk, ColorToPixel(0xBCB2A8)}) {
        const Rect box = BoxOf(card, ink);
        ASSERT_FALSE(box.Empty());
        EXPECT_GE(box.Left, 40);
        EXPECT_LE(box.Right, SkinCardWidth - 40);
    }
}

TEST(SkinCardTest, NoSceneOrNoTextsStillMakeACard) {
    MonoTextRenderer text;
    const Bitmap named = MakeSkinCard(Bitmap(), "Only a name", "", text);
    EXPECT_EQ(named.Width(), SkinCardWidth);
    EXPECT_FALSE(BoxOf(named, kNameInk).Empty());
    const Bitmap bare = MakeSkinCard(Bitmap(848, 564, 0x445566), "", "", text);
    EXPECT_EQ(bare.Height(), SkinCardHeight);
    EXPECT_TRUE(BoxOf(bare, kNameInk).Empty());
    EXPECT_FALSE(BoxOf(bare, 0x445566).Empty());
}

}  // namespace
}  // namespace quillon
