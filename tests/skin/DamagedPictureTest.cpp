// Pictures that decode only in part: each decodes as far as its data goes and says so;
// whole pictures never do.
#include <gtest/gtest.h>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "TestSupport.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

// In the run-length files below these are palette indices 1 and 2.
constexpr Pixel C1 = 0xFF0000, C2 = 0x00FF00;

// The colours change across the picture, which gives the scan more data to cut or corrupt than a
// plain area would.
std::string Jpeg() {
    JpegDescription s;
    s.Width = 64;
    s.Height = 64;
    s.Sample = [](int x, int y) {
        // The largest coordinate is 63, and 63 * 4 = 252 still fits a byte, so the gradients don't
        // wrap around.
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 4),
                                         static_cast<std::uint8_t>(y * 4), 90};
    };
    return EncodeJpeg(s);
}

// The file with a stretch of its picture data overwritten by bytes no Huffman table codes.
std::string CorruptJpeg() {
    std::string file = Jpeg();
    const std::size_t scan = FirstScanOffset(file);
    // A third of the way in, the headers are whole and some of the picture comes before the
    // damage, so there is something to decode.
    const std::size_t middle = scan + (file.size() - scan) / 3;
    // Overwrites in place, so the file keeps its length; at least 64 bytes must follow middle. A
    // byte of 0xFE, unlike 0xFF, doesn't begin a marker by itself.
    for (std::size_t i = 0; i < 64; ++i) file[middle + i] = static_cast<char>(0xFE);
    return file;
}

std::string CutJpeg() {
    const std::string file = Jpeg();
    const std::size_t scan = FirstScanOffset(file);
    // Keeps everything before the scan and half of what follows, so the end-of-image marker is
    // lost with the rest.
    return file.substr(0, scan + (file.size() - scan) / 2);
}

BmpDescription Rle8(int width, int height, std::vector<std::uint8_t> codes) {
    BmpDescription s;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = 8;
    s.Compression = BiRle8;
    // Index 0 is black, just like a pixel never drawn, so only C1 and C2 prove that something was
    // drawn.
    s.Palette = {0, C1, C2};
    s.Pixels = std::move(codes);
    return s;
}

// 3 by 2 at 24 bits: rows of 9 bytes padded to 12.
std::string Rgb() {
    BmpDescription s;
    s.Width = 3;
    s.Height = 2;
    // The C1 row is on top and therefore stored last: cutting 2 bytes from the file takes 2 of its
    // 3 padding bytes and no pixel.
    s.Pixels = PackRows(24, {{C1, C1, C1}, {C2, C2, C2}});
    return BuildBmp(s);
}

// Jpeg chooses the decoder, and Damaged is the flag that decoder must report.
struct Case {
    const char* Name;
    std::string File;
    bool Jpeg;
    bool Damaged;
};

// A missing end code alone isn't damage. The codes {2, 1, 0, 0} fill a picture of one row and
// count as whole, but leave the second row of a 2 by 2 picture undrawn and count as damaged.
// Missing padding does count, even though every pixel is there.
std::vector<Case> Cases() {
    const std::string rgb = Rgb();
    return {
        {"whole JPEG", Jpeg(), true, false},
        {"JPEG cut in half", CutJpeg(), true, true},
        {"JPEG with corrupt picture data", CorruptJpeg(), true, true},
        {"whole bitmap", rgb, false, false},
        {"bitmap cut inside its last row's padding", rgb.substr(0, rgb.size() - 2), false, true},
        {"run-length bitmap with its end code", BuildBmp(Rle8(2, 2, {2, 1, 0, 0, 2, 2, 0, 1})),
         false, false},
        {"run-length bitmap that ends with its last row", BuildBmp(Rle8(2, 1, {2, 1, 0, 0})), false,
         false},
        {"run-length bitmap without its end code", BuildBmp(Rle8(2, 2, {2, 1, 0, 0})), false, true},
        {"run-length literal string cut short", BuildBmp(Rle8(4, 1, {0, 4, 1, 2})), false, true},
        {"run-length skip cut short", BuildBmp(Rle8(2, 1, {1, 1, 0, 2, 1})), false, true},
    };
}

TEST(DamagedPictures, DecodeAsFarAsTheyGoAndSaySo) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // Starts out false for each case, so a flag set by an earlier picture can't carry over.
        bool damaged = false;
        std::unique_ptr<Bitmap> picture;
        // Damage is reported through the last argument and not by an exception, so the partial
        // picture is still returned.
        ASSERT_NO_THROW(picture = c.Jpeg ? DecodeJpeg(AsBytes(c.File), MaxPicturePixels, &damaged)
                                         : DecodeBmp(AsBytes(c.File), MaxPicturePixels, &damaged));
        EXPECT_EQ(damaged, c.Damaged);
        EXPECT_FALSE(picture->Empty());
    }
}

TEST(DamagedPictures, WhatDecodedStillShows) {
    const std::string rgb = Rgb();
    const std::unique_ptr<Bitmap> cut = DecodeBmp(AsBytes(rgb.substr(0, rgb.size() - 2)));
    // The top row is the one whose padding was cut, and its pixels are still complete.
    EXPECT_EQ(cut->At(0, 0), C1);
    EXPECT_EQ(cut->At(2, 1), C2);
    const std::unique_ptr<Bitmap> rle = DecodeBmp(AsBytes(BuildBmp(Rle8(2, 2, {2, 1, 0, 0}))));
    EXPECT_EQ(rle->At(1, 1), C1);  // the bottom row, drawn before the data ran out
    EXPECT_EQ(rle->At(1, 0), 0u);
}

// The load reports the damage, once, beside the other findings of the picture.
TEST(DamagedPictures, TheLoadReportsThemWithTheOtherFindings) {
    TempDir dir;
    WriteFile(dir / "cut.jpg", CutJpeg());
    WriteFile(dir / "rle.bmp", BuildBmp(Rle8(2, 2, {2, 1, 0, 0})));
    WriteFile(dir / "whole.jpg", Jpeg());
    // Name is what the load is asked for, and Width and Height are the size it is told to expect.
    // The picture rle.bmp is requested without its extension. Where the expected size differs from
    // the real one, both findings must arrive combined.
    const struct {
        const char* Name;
        int Width, Height;
        int Findings;
    } cases[] = {
        {"cut.jpg", 64, 64, FindingDamaged},
        {"cut.jpg", 60, 64, FindingDamaged | FindingSize},
        {"rle", 2, 2, FindingDamaged},
        {"rle", 2, 3, FindingDamaged | FindingSize},
        {"whole.jpg", 64, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SkinFile slot;
        // Stays 0 when the load throws nothing, which is the result expected for the whole
        // picture.
        int findings = 0;
        try {
            LoadImageFile(slot, dir / c.Name, c.Width, c.Height);
        } catch (const LoadFindings& e) {
            // Value holds all findings as bits, and the comparison below is exact, so an extra
            // finding fails as surely as a missing one.
            findings = e.Value;
        }
        EXPECT_EQ(findings, c.Findings);
        // The slot has to be filled even when the load ended in an exception: findings accompany
        // the picture and don't replace it.
        ASSERT_TRUE(slot.Bitmap);
        EXPECT_FALSE(slot.Bitmap->Empty());
    }
}

}  // namespace
}  // namespace quillon::test
