// Pictures above the fuzz targets' size limit, which the targets skip to keep their pace:
// decoded whole, of the size their headers claim, with the fourth byte of every pixel 0, as
// the targets check below the limit.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "skin/LoadImageFile.h"

namespace quillon {
namespace {

using namespace test;

// ASSERT macros need a function that returns void, and they leave only this function, so a caller
// carries on after a failure. The sizes are checked first because the loop relies on them to stay
// inside the pixel array.
void ExpectWhole(const Bitmap& picture, int width, int height) {
    ASSERT_EQ(picture.Width(), width);
    ASSERT_EQ(picture.Height(), height);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t high = 0;
    // The shift binds tighter than the comparison, so each pixel adds 1 when its top byte is not
    // 0. Counting gives one failure with a total instead of millions of them.
    for (std::size_t i = 0; i < count; ++i) high += picture.Bits()[i] >> 24 != 0;
    EXPECT_EQ(high, 0u);
}

TEST(LargePicture, BitmapsBeyondTheFuzzLimitDecodeWhole) {
    // The cases hold from 2,097,152 to 4,915,200 pixels. At 1 bit a pixel, the row of 16384 pixels
    // takes just 2048 bytes in the file, so the decoder enlarges it the most of the uncompressed
    // ones.
    const struct {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"600-byte run-length bomb", RleBombBmp(2048, 2048), 2048, 2048},
        {"24 bits", SolidBmp(2048, 1024, 0x123456), 2048, 1024},
        {"8 bits", SolidBmp(1024, 2048, 0x654321, 8), 1024, 2048},
        {"1 bit, a long row", SolidBmp(16384, 300, 0xFFFFFF, 1), 16384, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Bitmap> picture = DecodeBmp(AsBytes(c.bytes));
        ASSERT_NE(picture, nullptr);
        ExpectWhole(*picture, c.width, c.height);
    }
}

TEST(LargePicture, JpegsBeyondTheFuzzLimitDecodeWhole) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegDescription desc;
        desc.Width = 1600;
        desc.Height = 1200;
        desc.Progressive = progressive;
        // The casts wrap the ramps every 256 pixels, so the blocks carry real detail, unlike a
        // flat picture.
        desc.Sample = [](int x, int y) {
            return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x),
                                             static_cast<std::uint8_t>(y), 128};
        };
        const std::string jpeg = EncodeJpeg(desc);
        const std::unique_ptr<Bitmap> picture = DecodeJpeg(AsBytes(jpeg));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->BitsPerPixel, 24);
        ExpectWhole(*picture, 1600, 1200);
    }
    // The file stores one 8 x 8 block for a claimed 1024 x 1024. The missing data must not stop
    // the decoder from returning a picture of the full size.
    const std::string bomb = ScanBombJpeg(1024, 1024, 20);
    const std::unique_ptr<Bitmap> scans = DecodeJpeg(AsBytes(bomb));
    ASSERT_NE(scans, nullptr);
    ExpectWhole(*scans, 1024, 1024);
}

}  // namespace
}  // namespace quillon
