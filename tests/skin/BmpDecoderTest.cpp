// Every header variant, depth and coding the bitmap decoder reads, each decoding to
// known pixels.
#include <gtest/gtest.h>

#include "BmpBuilder.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

using Rows = std::vector<std::vector<Pixel>>;
using Values = std::vector<std::vector<std::uint32_t>>;

// Copies the picture into nested vectors, row 0 first, so a test can compare it with rows written
// top to bottom, whatever order the file stored them in.
Rows PixelsOf(const Bitmap& b) {
    Rows rows;
    for (int y = 0; y < b.Height(); ++y) {
        // Row(y) points at the first pixel of a row, and exactly Width() pixels are taken from
        // there. Anything a bitmap might keep between rows therefore never enters the comparison.
        rows.emplace_back(b.Row(y), b.Row(y) + b.Width());
    }
    return rows;
}

// Palette colours as 0xRRGGBB; a pixel word holds the same value.
constexpr Pixel C0 = 0x102030, C1 = 0xFF0000, C2 = 0x00FF00, C3 = 0x0000FF, C4 = 0xFFFFFF;
// Entry 0 is deliberately not black: in the run-length cases a pixel drawn with index 0 would show
// as C0, while one that was skipped stays 0.
const std::vector<std::uint32_t> Palette5 = {C0, C1, C2, C3, C4};

// Expected is written out by hand instead of being derived from Spec, so an error shared by
// builder and decoder is less likely to cancel out.
struct DecodeCase {
    const char* Name;
    BmpDescription Spec;
    int BitsPerPixel;
    Rows Expected;  // top to bottom
};

// Takes the size from the rows, so there must be at least one row and all must be as long as the
// first. Compression stays at its default, BiRgb.
BmpDescription Uncompressed(std::uint32_t headerSize, int bpp, const Values& rows,
                            bool topDown = false, std::vector<std::uint32_t> palette = {}) {
    BmpDescription s;
    s.HeaderSize = headerSize;
    s.Width = static_cast<std::int32_t>(rows[0].size());
    // The sign carries the row order: two rows give 2 when stored bottom-up and -2 when stored
    // top-down.
    s.Height = static_cast<std::int32_t>(rows.size()) * (topDown ? -1 : 1);
    s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    s.Palette = std::move(palette);
    // PackRows gets the same topDown flag that set the sign of Height. If the two disagreed, the
    // picture would decode upside down.
    s.Pixels = PackRows(bpp, rows, topDown);
    return s;
}

// Works on its own copy and leaves the pixel words alone, so the same stored values can be read
// under different masks. The header size already in s decides whether the masks land after the
// header or inside it.
BmpDescription WithMasks(BmpDescription s, std::array<std::uint32_t, 3> masks) {
    s.Compression = BiBitfields;
    s.Masks = masks;
    return s;
}

// The size has to be passed in because the codes alone don't fix it. Codes are pairs: a non-zero
// count and a value, or 0 and an escape (0 ends the line, 1 ends the bitmap, 2 skips right and up,
// 3 or more starts a literal string). At 3 by 3, {1, 4, 0, 2, 1, 2, 1, 3, 0, 1} draws C4 at the
// bottom left, moves one right and two up, and draws C3 at the top right.
BmpDescription RunLength(int bpp, int width, int height, std::vector<std::uint8_t> codes) {
    BmpDescription s;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    // Depth and coding have to match, so every depth but 8 gets the 4-bit coding; callers pass 8
    // or 4.
    s.Compression = bpp == 8 ? BiRle8 : BiRle4;
    s.Palette = Palette5;
    s.Pixels = std::move(codes);
    return s;
}

// Expected channels are scaled to 0..255 by value * 255 / maximum, rounded to nearest. In 5-5-5,
// blue 16 of 31 gives 131.6, so 0x84; in 5-6-5, green 32 of 63 gives 129.5, so 0x82; in 10-10-10,
// 512 of 1023 gives 127.6, so 0x80. Plain bit shifts would give other values. With red and blue
// masks swapped, the word 0x00804020 has red 0x20, green 0x40 and blue 0x80.
std::vector<DecodeCase> Cases() {
    // Sixteen entries are all that 4 bits can index. Filler grey in the unmarked ones makes a
    // wrong index visible.
    std::vector<std::uint32_t> full16(16, 0x444444);
    full16[1] = C1;
    full16[15] = C4;
    // Three pixels take 9 bytes, so each stored row carries 3 bytes of padding, and a decoder that
    // ignored it would shift the second row.
    const Values rgb24 = {{0x123456, 0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF, 0x000000}};
    const Rows rgb24Expected = {{0x123456, 0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF, 0x000000}};
    return {
        {"1 bpp, two palette entries, a row across a byte boundary",
         Uncompressed(40, 1, {{1, 0, 1, 1, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                      false, {C0, C1}),
         1,
         {{C1, C0, C1, C1, C0, C0, C0, C1, C1, C0}, {C0, C0, C0, C0, C0, C0, C0, C0, C0, C1}}},
        {"4 bpp, full palette with colours used 0, odd width",
         [&] {
             BmpDescription s = Uncompressed(40, 4, {{1, 15, 0}, {15, 1, 1}}, false, full16);
             // Zero stands for the full palette of the depth, here 16 entries. Index 15 comes out
             // as C4 only if it is read that way, not as an empty palette.
             s.ColorsUsed = 0;
             return s;
         }(),
         4,
         {{C1, C4, 0x444444}, {C4, C1, C1}}},
        {"8 bpp bottom-up",
         Uncompressed(40, 8, {{0, 1, 2}, {3, 4, 1}}, false, Palette5),
         8,
         {{C0, C1, C2}, {C3, C4, C1}}},
        {"8 bpp top-down",
         Uncompressed(40, 8, {{0, 1, 2}, {3, 4, 1}}, true, Palette5),
         8,
         {{C0, C1, C2}, {C3, C4, C1}}},
        {"24 bpp bottom-up, rows padded", Uncompressed(40, 24, rgb24), 24, rgb24Expected},
        {"24 bpp top-down", Uncompressed(40, 24, rgb24, true), 24, rgb24Expected},
        {"32 bpp, top byte ignored",
         Uncompressed(40, 32, {{0xAB123456, 0xFFFF0000}}),
         32,
         {{0x123456, 0xFF0000}}},
        {"16 bpp is 5-5-5, top bit ignored, channels scaled",
         Uncompressed(40, 16, {{0x7C00, 0x03E0, 0x001F, 0x0010, 0x8000, 0x7FFF}}),
         16,
         {{0xFF0000, 0x00FF00, 0x0000FF, 0x000084, 0x000000, 0xFFFFFF}}},
        {"16 bpp 5-6-5 bit fields after a 40-byte header",
         WithMasks(Uncompressed(40, 16, {{0xF800, 0x07E0, 0x001F, 0x0400, 0x0843}}),
                   {0xF800, 0x07E0, 0x001F}),
         16,
         {{0xFF0000, 0x00FF00, 0x0000FF, 0x008200, 0x080819}}},
        {"32 bpp bit fields with red and blue swapped",
         WithMasks(Uncompressed(40, 32, {{0x000000FF, 0x00FF0000, 0x00804020}}),
                   {0x000000FF, 0x0000FF00, 0x00FF0000}),
         32,
         {{0xFF0000, 0x0000FF, 0x204080}}},
        {"32 bpp 10-10-10 bit fields",
         WithMasks(Uncompressed(40, 32, {{0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200}}),
                   {0x3FF00000, 0x000FFC00, 0x000003FF}),
         32,
         {{0xFF0000, 0x00FF00, 0x0000FF, 0x808080}}},
        {"core header, 8 bpp, 3-byte palette",
         Uncompressed(12, 8, {{4, 3}, {2, 1}}, false, Palette5),
         8,
         {{C4, C3}, {C2, C1}}},
        {"core header, 24 bpp", Uncompressed(12, 24, rgb24), 24, rgb24Expected},
        {"52-byte header, 5-6-5 bit fields inside it",
         WithMasks(Uncompressed(52, 16, {{0xF800, 0x001F}}), {0xF800, 0x07E0, 0x001F}),
         16,
         {{0xFF0000, 0x0000FF}}},
        {"56-byte header, 8 bpp", Uncompressed(56, 8, {{1, 2}}, false, Palette5), 8, {{C1, C2}}},
        {"108-byte header, 24 bpp top-down", Uncompressed(108, 24, rgb24, true), 24, rgb24Expected},
        {"124-byte header, 5-6-5 bit fields inside it",
         WithMasks(Uncompressed(124, 16, {{0xF800, 0x07E0}, {0x001F, 0xFFFF}}),
                   {0xF800, 0x07E0, 0x001F}),
         16,
         {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}},
        {"124-byte header, BI_RGB ignores its mask fields",
         [] {
             BmpDescription s = Uncompressed(124, 16, {{0x7C00}});
             // Compression stays BiRgb, so 0x7C00 must be read as 5-5-5, which is full red. Read
             // through these masks it would have no red at all, only green and blue.
             s.Masks = {{0x001F, 0x07E0, 0xF800}};
             return s;
         }(),
         16,
         {{0xFF0000}}},
        // Bottom row: a run and end of line. Middle row: a literal string of three
        // (padded to a 16-bit boundary), a run of one, end of line. Top row: a skip
        // of two, a run of two, end of bitmap.
        {"RLE8 runs, literal string, skip, end of line",
         RunLength(8, 4, 3, {3, 1, 0, 0,                    //
                             0, 3, 2, 3, 1, 0, 1, 2, 0, 0,  //
                             0, 2, 2, 0, 2, 3, 0, 1}),
         8,
         {{0, 0, C3, C3}, {C2, C3, C1, C2}, {C1, C1, C1, 0}}},
        {"RLE8 skip across rows",
         RunLength(8, 3, 3, {1, 4, 0, 2, 1, 2, 1, 3, 0, 1}),
         8,
         {{0, 0, C3}, {0, 0, 0}, {C4, 0, 0}}},
        // Bottom row: a run alternating the two nibbles. Top row: a literal string of
        // three, a skip of one, a run of one.
        {"RLE4 runs, literal string, skip",
         RunLength(4, 5, 2, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 2, 1, 0, 1, 0x40, 0, 1}),
         4,
         {{C3, C1, C2, 0, C4}, {C1, C2, C1, C2, C1}}},
        {"RLE4 literal string of odd byte count is padded",
         RunLength(4, 6, 1, {0, 5, 0x12, 0x34, 0x40, 0, 1, 0x20, 0, 1}),
         4,
         {{C1, C2, C3, C4, C4, C2}}},
    };
}

// Each description goes through BuildBmp and DecodeBmp, and the result is checked for depth, size
// and then pixels. The trace names the case in any failure.
TEST(BmpDecoder, DecodesEveryVariantToKnownPixels) {
    for (const DecodeCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // AsBytes only views the string, so the file needs a variable that outlives the decoding.
        const std::string file = BuildBmp(c.Spec);
        std::unique_ptr<Bitmap> b;
        ASSERT_NO_THROW(b = DecodeBmp(AsBytes(file)));
        EXPECT_EQ(b->BitsPerPixel, c.BitsPerPixel);
        // A wrong size stops the test here, with a clearer message than two unequal pixel tables.
        ASSERT_EQ(b->Height(), static_cast<int>(c.Expected.size()));
        ASSERT_EQ(b->Width(), static_cast<int>(c.Expected[0].size()));
        EXPECT_EQ(PixelsOf(*b), c.Expected);
    }
}

TEST(BmpDecoder, LargePictureRowsLandInOrder) {
    // Enough rows and columns that a stride or row-order slip shows.
    const int width = 37, height = 23;
    Values rows(height, std::vector<std::uint32_t>(width));
    Rows expected(height, std::vector<Pixel>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red holds the row, green the column and blue their exclusive or, so no two pixels
            // are alike and a misplaced one tells where it came from. At x 5, y 3 the value is
            // 0x030506.
            rows[y][x] = expected[y][x] = static_cast<Pixel>((y << 16) | (x << 8) | (x ^ y));
        }
    }
    // Both storage orders must decode to the same picture, so expected is shared and only the
    // packing and the sign of the height change.
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const auto b = DecodeBmp(AsBytes(BuildBmp(Uncompressed(40, 24, rows, topDown))));
        EXPECT_EQ(PixelsOf(*b), expected);
    }
}

}  // namespace
}  // namespace quillon::test
