// PNG output: what is written reads back pixel for pixel.
#include <gtest/gtest.h>

#include "PngReader.h"
#include "TestSupport.h"
#include "platform/PngFile.h"

namespace quillon {
namespace {

TEST(PngFile, PicturesReadBackPixelForPixel) {
    struct Case {
        const char* Name;
        int Width, Height;
    };
    // The larger ones are deflated in bands, on several threads, and so is a tall column.
    const Case cases[] = {{"one pixel", 1, 1},         {"a row", 300, 1},
                          {"a column", 1, 70},         {"a scene", 97, 61},
                          {"a full scene", 848, 564},  {"a large scene", 1920, 1080},
                          {"a tall column", 1, 300000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap picture(c.Width, c.Height);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                picture.Row(y)[x] = static_cast<Pixel>(
                    (static_cast<unsigned>(x) * 7919u + static_cast<unsigned>(y) * 104729u) &
                    0xFFFFFF);
        // The byte above the colour is no part of it.
        picture.Row(0)[0] |= 0xAB000000;
        const std::optional<std::string> png = EncodePng(picture);
        ASSERT_TRUE(png);
        EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1A\n");
        test::TempDir dir;
        test::WriteFile(dir / "p.png", *png);
        const Bitmap back = test::ReadPng(dir / "p.png");
        ASSERT_EQ(back.Width(), c.Width);
        ASSERT_EQ(back.Height(), c.Height);
        int different = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                different += back.At(x, y) != (picture.At(x, y) & 0xFFFFFF);
        EXPECT_EQ(different, 0);
    }
}

// The page's poster is packed harder: the same pixels, in fewer bytes.
TEST(PngFile, ASmallPictureHoldsTheSamePixelsInFewerBytes) {
    Bitmap picture(160, 120);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.Row(y)[x] = static_cast<Pixel>(((x / 8 + y / 6) % 5) * 0x332211 + (x % 3));
    const std::optional<std::string> fast = EncodePng(picture, PngPacking::Fast);
    const std::optional<std::string> small = EncodePng(picture, PngPacking::Small);
    ASSERT_TRUE(fast && small);
    EXPECT_LT(small->size(), fast->size());
    test::TempDir dir;
    test::WriteFile(dir / "p.png", *small);
    const Bitmap back = test::ReadPng(dir / "p.png");
    ASSERT_EQ(back.Width(), picture.Width());
    ASSERT_EQ(back.Height(), picture.Height());
    int different = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) different += back.At(x, y) != picture.At(x, y);
    EXPECT_EQ(different, 0);
}

TEST(PngFile, TheKeyColourOfASeeThroughPictureIsTransparent) {
    struct Case {
        const char* Name;
        bool Transparent;
        Color Key;
    };
    // The first case names fuchsia as the key but turns Transparent off, and then even the fuchsia
    // pixel has to come back opaque.
    const Case cases[] = {{"opaque", false, clFuchsia},
                          {"fuchsia key", true, clFuchsia},
                          {"another key", true, 0x30A010}};
    // Fuchsia, the other key (stored with red low, so 0x10A030 as a pixel) and a colour
    // one step from fuchsia.
    const Pixel pixels[] = {0xFF00FF, 0x10A030, 0xFE00FF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap picture(3, 1);
        for (int x = 0; x < 3; ++x) picture.Row(0)[x] = pixels[x];
        picture.Transparent = c.Transparent;
        picture.TransparentColor = c.Key;
        test::TempDir dir;
        test::WriteFile(dir / "p.png", *EncodePng(picture));
        const Bitmap back = test::ReadPng(dir / "p.png", true);
        ASSERT_EQ(back.Width(), 3);
        for (int x = 0; x < 3; ++x) {
            // PixelToColor swaps red and blue, so the pixel 0x10A030 equals the key 0x30A010. In
            // the third case that pixel is the transparent one, and fuchsia is an ordinary opaque
            // colour.
            const bool key = c.Transparent && PixelToColor(pixels[x]) == c.Key;
            EXPECT_EQ(back.At(x, 0) >> 24, key ? 0u : 255u) << x;
            // Opaque pixels keep their colour.
            if (!key) {
                EXPECT_EQ(back.At(x, 0) & 0xFFFFFF, pixels[x]) << x;
            }
        }
    }
}

TEST(PngFile, AnEmptyPictureHasNoFile) {
    // Without pixels EncodePng returns no value, so a caller must test the result before using it.
    // A width of 0 is enough, whatever the height.
    EXPECT_FALSE(EncodePng(Bitmap()));
    EXPECT_FALSE(EncodePng(Bitmap(0, 5)));
}

}  // namespace
}  // namespace quillon
