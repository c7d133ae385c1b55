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
    const Case cases[] = {{"one pixel", 1, 1}, {"a row", 300, 1}, {"a column", 1, 70},
                          {"a scene", 97, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap picture(c.Width, c.Height);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                picture.Row(y)[x] = static_cast<Pixel>((x * 7919 + y * 104729) & 0xFFFFFF);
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

TEST(PngFile, AnEmptyPictureHasNoFile) {
    EXPECT_FALSE(EncodePng(Bitmap()));
    EXPECT_FALSE(EncodePng(Bitmap(0, 5)));
}

}  // namespace
}  // namespace quillon
