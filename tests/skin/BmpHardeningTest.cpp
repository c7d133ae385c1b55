// Damaged and hostile bitmap files: the ones that must be refused, and the defined
// pictures of the ones that are read anyway.
#include <gtest/gtest.h>

#include <climits>

#include "BmpBuilder.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

// C1 and C2 are entries 0 and 1 of the palette in Valid8, but entries 1 and 2 in Rle8, where C3 is
// entry 3.
constexpr Pixel C1 = 0xFF0000, C2 = 0x00FF00, C3 = 0x0000FF;

// The sound picture that most cases start from; unchanged, it decodes to C1, C2 over C2, C1. Its
// file has 14 bytes of file header, 40 of info header, 8 of palette and 8 of pixels, 70 in all.
// Cases that cut or patch bytes rely on this layout.
BmpDescription Valid8() {
    BmpDescription s;
    s.Width = 2;
    s.Height = 2;
    s.BitsPerPixel = 8;
    s.Palette = {C1, C2};
    s.Pixels = PackRows(8, {{0, 1}, {1, 0}});
    return s;
}

// Changes a copy of the description before the file is built, so fields left to their defaults,
// such as the pixel offset, follow the change. Patched and Patched32 instead alter the finished
// bytes and leave everything else as it was.
template <typename Change>
std::string Built(BmpDescription s, Change change) {
    change(s);
    return BuildBmp(s);
}

// There is no expected result, because every case has to end in the same exception.
struct BadCase {
    const char* Name;
    std::string File;
};

// Each case departs from a valid file in one respect where possible, so that a refusal points to
// the rule its name states. Some break a second rule too: the enlarged sizes, for example, keep
// the small pixel area of Valid8.
std::vector<BadCase> BadCases() {
    const std::string valid = BuildBmp(Valid8());
    BmpDescription rgb;
    rgb.Width = 3;
    rgb.Height = 2;
    // Rows are 9 bytes padded to 12. Cutting 4 bytes from the file thus removes the 3 of padding
    // and one byte of a pixel, which is just past what is tolerated.
    rgb.Pixels = PackRows(24, {{1, 2, 3}, {4, 5, 6}});
    const std::string rgbFile = BuildBmp(rgb);
    // Makes a change for Built that sets only the size.
    auto size = [](std::int32_t w, std::int32_t h) {
        // Captures by copy, since w and h are gone by the time Built calls the inner function.
        return [=](BmpDescription& s) {
            s.Width = w;
            s.Height = h;
        };
    };
    return {
        {"empty file", ""},
        {"file header only", valid.substr(0, 14)},
        {"not BM", "BA" + valid.substr(2)},
        {"info header cut short", valid.substr(0, 14 + 20)},
        {"header size 0", Patched32(valid, 14, 0)},
        {"header size 41", Patched32(valid, 14, 41)},
        {"header size 64", Built(Valid8(), [](BmpDescription& s) { s.HeaderSize = 64; })},
        {"header size beyond the file", Patched32(valid, 14, 0xFFFFFFF0)},
        {"planes 0", Built(Valid8(), [](BmpDescription& s) { s.Planes = 0; })},
        {"planes 2", Built(Valid8(), [](BmpDescription& s) { s.Planes = 2; })},
        {"0 bpp", Built(Valid8(), [](BmpDescription& s) { s.BitsPerPixel = 0; })},
        {"2 bpp", Built(Valid8(), [](BmpDescription& s) { s.BitsPerPixel = 2; })},
        {"15 bpp", Built(Valid8(), [](BmpDescription& s) { s.BitsPerPixel = 15; })},
        {"64 bpp", Built(Valid8(), [](BmpDescription& s) { s.BitsPerPixel = 64; })},
        {"width 0", Built(Valid8(), size(0, 2))},
        {"negative width", Built(Valid8(), size(-2, 2))},
        {"height 0", Built(Valid8(), size(2, 0))},
        {"height INT_MIN", Built(Valid8(), size(2, INT_MIN))},
        {"core header width 0", Built(Valid8(),
                                      [](BmpDescription& s) {
                                          // The core header has its own layout with 16-bit sizes,
                                          // so a zero width has to be caught there as well as in
                                          // the 40-byte header.
                                          s.HeaderSize = 12;
                                          s.Width = 0;
                                      })},
        {"width over the side limit", Built(Valid8(), size(MaxPictureSide + 1, 1))},
        {"height over the side limit", Built(Valid8(), size(1, MaxPictureSide + 1))},
        {"top-down height over the side limit", Built(Valid8(), size(1, -(MaxPictureSide + 1)))},
        {"width INT_MAX", Built(Valid8(), size(INT_MAX, 1))},
        {"decoded size over the byte limit",
         Built(Valid8(), size(MaxPictureSide, MaxPictureSide / 4 + 1))},
        {"pixel offset at the file's end", Built(Valid8(),
                                                 [](BmpDescription& s) {
                                                     // File header, info header, two palette entries of 4
                                                     // bytes and 8 bytes of pixels add up to 70, the
                                                     // file's length, so the first pixel byte would lie
                                                     // just past the end.
                                                     s.PixelOffset = static_cast<std::uint32_t>(
                                                         14 + 40 + 8 + s.Pixels.size());
                                                 })},
        {"pixel offset far beyond the file",
         Built(Valid8(), [](BmpDescription& s) { s.PixelOffset = 0xFFFFFFFF; })},
        {"pixel offset inside the header",
         Built(Valid8(), [](BmpDescription& s) { s.PixelOffset = 20; })},
        // Three bytes of padding and one byte of pixels.
        {"uncompressed pixels short by one byte", rgbFile.substr(0, rgbFile.size() - 4)},
        {"uncompressed pixels short by a row", valid.substr(0, valid.size() - 4)},
        {"1 bpp pixels missing", Built(Valid8(),
                                       [](BmpDescription& s) {
                                           s.BitsPerPixel = 1;
                                           // Claims three rows while two are stored. Each takes
                                           // one byte padded to 4, so there are 8 bytes, and even
                                           // with the last padding left out three rows need 9.
                                           s.Height = 3;
                                           s.Pixels = PackRows(1, {{0, 1}, {1, 0}});
                                       })},
        {"RLE8 with top-down rows", Built(Valid8(),
                                          [](BmpDescription& s) {
                                              s.Compression = BiRle8;
                                              s.Height = -2;
                                              // A proper code stream, a run of two and the end of
                                              // the bitmap, so that the negative height is what is
                                              // wrong. Run-length pictures are defined bottom-up
                                              // only.
                                              s.Pixels = {2, 1, 0, 1};
                                          })},
        {"RLE4 with top-down rows", Built(Valid8(),
                                          [](BmpDescription& s) {
                                              s.BitsPerPixel = 4;
                                              s.Compression = BiRle4;
                                              s.Height = -2;
                                              // The same stream in the 4-bit coding: 0x11 holds
                                              // index 1 in both nibbles.
                                              s.Pixels = {2, 0x11, 0, 1};
                                          })},
        {"RLE8 at 4 bpp", Built(Valid8(),
                                [](BmpDescription& s) {
                                    s.BitsPerPixel = 4;
                                    s.Compression = BiRle8;
                                })},
        {"RLE4 at 8 bpp", Built(Valid8(), [](BmpDescription& s) { s.Compression = BiRle4; })},
        {"bit fields at 24 bpp", Built(rgb,
                                       [](BmpDescription& s) {
                                           s.Compression = BiBitfields;
                                           // These are sensible masks for 8 bits per channel, so
                                           // the depth is at fault: bit fields go with 16 or 32
                                           // bits only.
                                           s.Masks = {{0xFF0000, 0xFF00, 0xFF}};
                                       })},
        {"bit fields at 8 bpp",
         Built(Valid8(), [](BmpDescription& s) { s.Compression = BiBitfields; })},
        {"JPEG compression", Built(rgb, [](BmpDescription& s) { s.Compression = 4; })},
        {"PNG compression", Built(rgb, [](BmpDescription& s) { s.Compression = 5; })},
        {"bit-field masks beyond the file", Built(rgb,
                                                  [](BmpDescription& s) {
                                                      s.Width = 1;
                                                      s.Height = 1;
                                                      s.BitsPerPixel = 16;
                                                      // Masks is left unset, so only the 2 pixel bytes
                                                      // follow the 40-byte header where 12 bytes of masks
                                                      // are due. The file ends at byte 56 and the masks
                                                      // would end at 66.
                                                      s.Compression = BiBitfields;
                                                      s.Pixels = {0xFF, 0xFF};
                                                  })},
    };
}

TEST(BmpHardening, BrokenFilesAreRefused) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.Name);
        // Any other exception type fails too, so an allocation failure or a range error escaping
        // the decoder doesn't count as a refusal. EXPECT lets the remaining cases run.
        EXPECT_THROW(DecodeBmp(AsBytes(c.File)), BMPFileError);
    }
}

using Rows = std::vector<std::vector<Pixel>>;

struct ToleratedCase {
    const char* Name;
    std::string File;
    Rows Expected;  // top to bottom
};

// Nothing is added to the codes, so a case can leave out the end code or stop inside an escape.
BmpDescription Rle8(int width, int height, std::vector<std::uint8_t> codes) {
    BmpDescription s;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = 8;
    s.Compression = BiRle8;
    // Index 0 is grey so that it can't be mistaken for the black of pixels that were never drawn.
    s.Palette = {0x808080, C1, C2, C3};
    s.Pixels = std::move(codes);
    return s;
}

// The run-length cases show that clipping affects drawing, not reading: a literal string of four
// on a row of two draws two but consumes all four bytes, so the next code is still found. After a
// skip to column 200, a run draws nothing until an end of line returns to column 0. For wide
// masks, blue 0x800 of 0xFFF is 2048 * 255 / 4095 = 127.5, rounded up to 0x80.
std::vector<ToleratedCase> ToleratedCases() {
    BmpDescription lastRow;
    lastRow.Width = 2;
    lastRow.Height = 2;
    lastRow.Pixels = PackRows(24, {{0x010203, 0x0A0B0C}, {0x040506, 0x070809}});
    // Two pixels take 6 bytes plus 2 of padding, and just that padding goes. It belongs to the top
    // row, which is stored last.
    lastRow.Pixels.resize(lastRow.Pixels.size() - 2);
    return {
        {"colours used above the depth is clamped",
         Built(Valid8(),
               [](BmpDescription& s) {
                   s.BitsPerPixel = 1;
                   // One bit can index two colours, so the count is cut to 2 and the palette still
                   // reads as C1, C2.
                   s.ColorsUsed = 1000;
                   s.Pixels = PackRows(1, {{1, 0}, {0, 1}});
               }),
         {{C2, C1}, {C1, C2}}},
        {"colours used 0xFFFFFFFF is clamped",
         Built(Valid8(), [](BmpDescription& s) { s.ColorsUsed = 0xFFFFFFFF; }),
         {{C1, C2}, {C2, C1}}},
        {"an index beyond the palette reads black",
         Built(Valid8(),
               [](BmpDescription& s) {
                   // The palette has two entries, so 2 is the first index outside it and 255 the
                   // last a byte can hold.
                   s.Pixels = PackRows(8, {{1, 7}, {255, 2}});
               }),
         {{C2, 0}, {0, 0}}},
        {"a 4-bit index beyond the palette reads black",
         Built(Valid8(),
               [](BmpDescription& s) {
                   // The palette still has two entries, fewer than the 16 that 4 bits can index,
                   // so 2 and 15 fall outside it.
                   s.BitsPerPixel = 4;
                   s.Pixels = PackRows(4, {{15, 1}, {0, 2}});
               }),
         {{0, C2}, {C1, 0}}},
        {"a palette said to run into the pixels ends where they start",
         Built(Valid8(),
               [](BmpDescription& s) {
                   // Four entries would take 16 bytes, but the pixels start after 8. Entries 2 and
                   // 3 must come out black instead of being made from pixel bytes.
                   s.ColorsUsed = 4;
                   s.Pixels = PackRows(8, {{0, 1}, {2, 3}});
               }),
         {{C1, C2}, {0, 0}}},
        {"the last row's padding may be missing",
         BuildBmp(lastRow),
         {{0x010203, 0x0A0B0C}, {0x040506, 0x070809}}},
        {"width at the side limit",
         Built(Valid8(),
               [](BmpDescription& s) {
                   s.Width = MaxPictureSide;
                   s.Height = 1;
                   // One byte of index 1 for each column. No padding is added, which is allowed
                   // because this single row is also the last.
                   s.Pixels.assign(MaxPictureSide, 1);
               }),
         {std::vector<Pixel>(MaxPictureSide, C2)}},
        {"RLE run beyond the right edge is clipped",
         BuildBmp(Rle8(3, 2, {10, 1, 0, 0, 1, 2, 0, 1})),
         {{C2, 0, 0}, {C1, C1, C1}}},
        {"RLE literal string beyond the right edge is clipped",
         BuildBmp(Rle8(2, 2, {0, 4, 1, 2, 3, 1, 0, 0, 1, 3, 0, 1})),
         {{C3, 0}, {C1, C2}}},
        {"RLE skip beyond the right edge draws nothing more on the row",
         BuildBmp(Rle8(3, 2, {0, 2, 200, 0, 1, 1, 0, 0, 1, 2, 0, 1})),
         {{C2, 0, 0}, {0, 0, 0}}},
        {"RLE skip beyond the top ends the picture",
         BuildBmp(Rle8(2, 2, {1, 1, 0, 2, 0, 200, 1, 2, 0, 1})),
         {{0, 0}, {C1, 0}}},
        {"RLE end of line beyond the top ends the picture",
         BuildBmp(Rle8(1, 1, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3})),
         {{C1}}},
        {"RLE data without end of bitmap keeps what was drawn",
         BuildBmp(Rle8(2, 2, {1, 1})),
         {{0, 0}, {C1, 0}}},
        {"RLE literal string cut short draws what is there",
         BuildBmp(Rle8(4, 1, {0, 4, 1, 2})),
         {{C1, C2, 0, 0}}},
        {"RLE skip cut short", BuildBmp(Rle8(2, 1, {1, 3, 0, 2, 1})), {{C3, 0}}},
        {"RLE data of one byte", BuildBmp(Rle8(2, 1, {1})), {{0, 0}}},
        {"all-zero masks give black", BuildBmp(MaskedBmp(16, {0, 0, 0}, 0xFFFF)), {{0}}},
        {"one zero mask gives a zero channel",
         BuildBmp(MaskedBmp(32, {0xFF0000, 0, 0xFF}, 0xFFFFFF)),
         {{0xFF00FF}}},
        {"16-bit masks above the pixel's bits give zero",
         BuildBmp(MaskedBmp(16, {0xFFFF0000, 0x07E0, 0x001F}, 0xFFFF)),
         {{0x00FFFF}}},
        {"masks wider than 16 bits still scale",
         BuildBmp(MaskedBmp(32, {0xFFFFF000, 0, 0x00000FFF}, 0xFFFFF800)),
         {{0xFF0080}}},
    };
}

// These files must decode without an exception and to exactly the listed pixels, so what a damaged
// file shows can't vary from run to run.
TEST(BmpHardening, ToleratedFilesDecodeToDefinedPixels) {
    for (const ToleratedCase& c : ToleratedCases()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<Bitmap> b;
        ASSERT_NO_THROW(b = DecodeBmp(AsBytes(c.File)));
        Rows rows;
        // Copies the rows top to bottom, Width() pixels each. Comparing the nested tables then
        // also catches a wrong height or width.
        for (int y = 0; y < b->Height(); ++y) {
            rows.emplace_back(b->Row(y), b->Row(y) + b->Width());
        }
        EXPECT_EQ(rows, c.Expected);
    }
}

}  // namespace
}  // namespace quillon::test
