// The rows of the bad-input table that concern picture files and are not already rows of
// BmpHardeningTest, JpegDecoderTest or LoadImageFileTest: each damaged file with what the
// decoder makes of it, a refusal or the exact picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "TestSupport.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

constexpr Pixel C1 = 0xFF0000, C2 = 0x00FF00, C3 = 0x0000FF, Grey = 0x808080;

using Rows = std::vector<std::vector<Pixel>>;

// The end pointer is the start plus Width(), so only the picture's own pixels are copied. The
// result has Height() rows, which lets one comparison cover the size as well as each pixel.
Rows RowsOf(const Bitmap& b) {
    Rows rows;
    for (int y = 0; y < b.Height(); ++y) rows.emplace_back(b.Row(y), b.Row(y) + b.Width());
    return rows;
}

// --- Bitmap files ------------------------------------------------------------------------

BmpDescription Indexed(int bpp, std::vector<std::uint32_t> palette, Rows rows) {
    BmpDescription s;
    // The first row sets the width, so rows must hold at least one row and the others must be of
    // the same length.
    s.Width = static_cast<std::int32_t>(rows[0].size());
    s.Height = static_cast<std::int32_t>(rows.size());
    s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    s.Palette = std::move(palette);
    s.Pixels = PackRows(bpp, rows);
    return s;
}

// The codes go in as they are, without packing or row padding. Palette entry 0 is Grey, not black,
// so a pixel the codes never reach, expected as 0, can be told from one drawn with index 0.
BmpDescription Rle4(int width, int height, std::vector<std::uint8_t> codes) {
    BmpDescription s;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = 4;
    s.Compression = BiRle4;
    s.Palette = {Grey, C1, C2, C3};
    s.Pixels = std::move(codes);
    return s;
}

// A palette of count entries: entry i is i * 0x010101, but for the ones named.
std::vector<std::uint32_t> Ramp(int count) {
    std::vector<std::uint32_t> p;
    // Up to 255 the three channels are equal, so entry 15 is 0x0F0F0F. Beyond that the product
    // carries from one channel into the next, and those entries lie outside what an 8-bit index
    // can reach.
    for (int i = 0; i < count; ++i) p.push_back(static_cast<std::uint32_t>(i) * 0x010101);
    return p;
}

struct BmpRow {
    const char* Name;
    std::string File;
    std::optional<Rows> Expected;  // top to bottom; nothing: refused with BMPFileError
};

// The run-length rows are byte pairs. {10, 0x12} is a run of ten pixels alternating between
// indices 1 and 2, which a width of 3 cuts to C1, C2, C1. In the skip row, {1, 0x30} draws C3 at
// the bottom left, {0, 2, 255, 255} moves out of the picture, and the run after it must leave no
// trace.
std::vector<BmpRow> BmpRows() {
    const std::string small = BuildBmp(Indexed(8, {C1, C2}, {{0, 1}, {1, 0}}));
    BmpDescription v4 = Indexed(8, {C1, C2}, {{0, 1}});
    // BuildBmp fills the header with zeros up to this size, so the full file is well formed and
    // only the cut after 60 of the 108 bytes damages it.
    v4.HeaderSize = 108;
    const std::string v4File = BuildBmp(v4);
    BmpDescription core = Indexed(8, {C1, C2}, {{0, 1}});
    // With a 12-byte header the width and height are 16-bit fields at offsets 18 and 20 of the
    // file, so the rows made from it patch two bytes for each.
    core.HeaderSize = 12;
    const std::string coreFile = BuildBmp(core);
    // In files with the longer header, offset 2 holds the file size, 18 the width, 22 the height
    // and 34 the image size. For the masks, each field is scaled to 8 bits by its own mask: 0x00FF
    // under 0xFFFF is 255 of 65535, which rounds to 1, while under 0x00FF it is full, giving
    // 0x0101FF.
    return {
        // Sizes.
        {"core header height 0", Patched(coreFile, 20, {0, 0}), std::nullopt},
        {"core header 65535 by 65535", Patched(coreFile, 18, {0xFF, 0xFF, 0xFF, 0xFF}),
         std::nullopt},
        {"negative width and height", Patched32(Patched32(small, 18, 0xFFFFFFFE), 22, 0xFFFFFFFE),
         std::nullopt},
        {"height -1 is one top-down row", BuildBmp([] {
             BmpDescription s = Indexed(8, {C1, C2}, {{1, 0}});
             // Only the sign of the height changes. With a single row, bottom-up and top-down
             // storage have the same bytes, so the pixels need no repacking.
             s.Height = -1;
             return s;
         }()),
         Rows{{C2, C1}}},
        {"file size and image size fields are not trusted",
         Patched32(Patched32(small, 2, 0), 34, 0xFFFFFFFF), Rows{{C1, C2}, {C2, C1}}},
        {"V4 header cut short", v4File.substr(0, 14 + 60), std::nullopt},
        // Palettes larger than the depth allows: only the depth's entries count.
        {"4-bit picture with 256 palette entries", BuildBmp(Indexed(4, Ramp(256), {{1, 15}})),
         Rows{{0x010101, 0x0F0F0F}}},
        {"8-bit picture with 300 palette entries", BuildBmp(Indexed(8, Ramp(300), {{255, 1}})),
         Rows{{0xFFFFFF, 0x010101}}},
        {"1-bit picture saying 2^32-1 colours, with 4 stored", BuildBmp([] {
             BmpDescription s = Indexed(1, {C1, C2, C3, Grey}, {{1, 0}});
             // This changes the count in the header alone. Four entries are still written and the
             // pixel offset is worked out from them, so the pixels can be found despite the false
             // count.
             s.ColorsUsed = 0xFFFFFFFF;
             return s;
         }()),
         Rows{{C2, C1}}},
        // Run-length codes beyond the picture, at 4 bits per pixel.
        {"RLE4 run beyond the right edge", BuildBmp(Rle4(3, 1, {10, 0x12, 0, 1})),
         Rows{{C1, C2, C1}}},
        {"RLE4 literal string beyond the right edge",
         BuildBmp(Rle4(2, 1, {0, 5, 0x12, 0x31, 0x20, 0, 0, 1})), Rows{{C1, C2}}},
        {"RLE4 skip of 255 by 255 ends the picture",
         BuildBmp(Rle4(2, 2, {1, 0x30, 0, 2, 255, 255, 2, 0x11, 0, 1})), Rows{{0, 0}, {C3, 0}}},
        {"RLE4 literal string cut by the end of the file", BuildBmp(Rle4(4, 1, {0, 8, 0x23})),
         Rows{{C2, C3, 0, 0}}},
        // Bit-field masks.
        {"32-bit masks all ones", BuildBmp(MaskedBmp(32, {~0u, ~0u, ~0u}, 0x80000000)),
         Rows{{0x808080}}},
        {"16-bit masks overlapping", BuildBmp(MaskedBmp(16, {0xFFFF, 0xFFFF, 0x00FF}, 0x00FF)),
         Rows{{0x0101FF}}},
        {"single-bit masks", BuildBmp(MaskedBmp(16, {0x8000, 0x0001, 0x0100}, 0x8001)),
         Rows{{0xFFFF00}}},
    };
}

TEST(BadInputTable, BitmapFiles) {
    for (const BmpRow& row : BmpRows()) {
        SCOPED_TRACE(row.Name);
        if (!row.Expected) {
            // Another exception type fails the row too, so a damaged file may not surface as, say,
            // a standard library error.
            EXPECT_THROW(DecodeBmp(AsBytes(row.File)), BMPFileError);
            continue;
        }
        std::unique_ptr<Bitmap> b;
        // An ASSERT leaves the whole test, because the next line dereferences b. The rows after a
        // failing one are then not run.
        ASSERT_NO_THROW(b = DecodeBmp(AsBytes(row.File)));
        EXPECT_EQ(RowsOf(*b), *row.Expected);
    }
}

// --- JPEG files ----------------------------------------------------------------------------

struct JpegRow {
    const char* Name;
    std::string File;
    // Refused when false; otherwise a 32 by 32 picture with these corner pixels (the
    // top-left one not checked when it is damaged data decoded).
    bool Decodes;
    std::optional<Pixel> TopLeft;
    // Read only for rows that decode; the refused rows pass 0 to fill the place.
    Pixel BottomRight = 0;
};

// The same sample is returned for each position, so the right colour is known wherever the test
// looks. Its length must suit the colour space: three values for JCS_RGB, four for JCS_CMYK.
std::string Flat(J_COLOR_SPACE input, std::vector<std::uint8_t> sample) {
    JpegDescription s;
    s.Input = input;
    s.Sample = [=](int, int) { return sample; };
    return EncodeJpeg(s);
}

std::vector<JpegRow> JpegRows() {
    // As a pixel this colour is 0xC86432, the value expected where the picture survives.
    const std::string valid = Flat(JCS_RGB, {200, 100, 50});
    // The patches below count from this offset. Height comes before width, so {0, 1, 0xEA, 0x60}
    // at frame + 5 means 1 high and 60000 wide. Offsets 11 and 12 are the first component's
    // sampling factors and table number.
    const std::size_t frame = FrameHeaderOffset(valid);
    const std::size_t scan = FirstScanOffset(valid);
    const std::size_t huffman = valid.find("\xFF\xC4");
    std::string junk = valid;
    // The first 20 bytes from the scan offset and the last two of the file are kept, so the scan
    // still starts and ends properly. The mask 0x7F keeps each new byte below 0x80, so no 0xFF
    // arises that could be read as a marker.
    for (std::size_t i = scan + 20; i + 2 < junk.size(); ++i) {
        junk[i] = static_cast<char>((i * 37) & 0x7F);
    }
    std::string huffmanCounts = valid;
    // Bytes 5 to 20 of the segment, after marker, length and table number, are the counts of codes
    // for lengths 1 to 16. A count of 255 is impossible already at length 1, where only two codes
    // exist.
    for (int i = 5; i < 21; ++i) huffmanCounts.at(huffman + i) = '\xFF';
    // Inverted inks: full magenta and yellow, no black, is red.
    const std::string cmyk = Flat(JCS_CMYK, {255, 0, 0, 255});
    // The halfway cut is measured from here, not from the start of the file, so the headers stay
    // whole and the top of the picture can decode. The rest is expected as 0x40, or 64, which is
    // what 128 of ink times 128 of black over 255 comes to.
    const std::size_t cmykScan = FirstScanOffset(cmyk);
    // The frame header: marker (2), length (2), precision (1), height (2), width (2),
    // components (1), then per component: id, sampling factors, quantisation table.
    return {
        {"0 by 0", Patched(valid, frame + 5, {0, 0, 0, 0}), false, std::nullopt, 0},
        {"60000 by 60000", Patched(valid, frame + 5, {0xEA, 0x60, 0xEA, 0x60}), false, std::nullopt,
         0},
        {"60000 by 1", Patched(valid, frame + 5, {0, 1, 0xEA, 0x60}), false, std::nullopt, 0},
        {"no components", Patched(valid, frame + 9, {0}), false, std::nullopt, 0},
        {"sampling factor 0", Patched(valid, frame + 11, {0x00}), false, std::nullopt, 0},
        {"sampling factors 5 by 5", Patched(valid, frame + 11, {0x55}), false, std::nullopt, 0},
        {"quantisation table that is not defined", Patched(valid, frame + 12, {3}), false,
         std::nullopt, 0},
        {"Huffman table with impossible code counts", huffmanCounts, false, std::nullopt, 0},
        {"cut two bytes into the scan header", valid.substr(0, scan + 2), false, std::nullopt, 0},
        {"CMYK cut inside its scan header", cmyk.substr(0, cmykScan + 4), false, std::nullopt, 0},
        {"corrupt entropy data: decoded as far as it goes, then grey", junk, true, std::nullopt,
         Grey},
        {"no end marker", valid.substr(0, valid.size() - 2), true, 0xC86432, 0xC86432},
        {"CMYK", cmyk, true, C1, C1},
        {"CMYK cut halfway: the rest is grey ink, dark",
         cmyk.substr(0, cmykScan + (cmyk.size() - cmykScan) / 2), true, C1, 0x404040},
    };
}

TEST(BadInputTable, JpegFiles) {
    for (const JpegRow& row : JpegRows()) {
        SCOPED_TRACE(row.Name);
        if (!row.Decodes) {
            EXPECT_THROW(DecodeJpeg(AsBytes(row.File)), BMPFileError);
            continue;
        }
        std::unique_ptr<Bitmap> b;
        ASSERT_NO_THROW(b = DecodeJpeg(AsBytes(row.File)));
        // The size is asserted first because the pixel checks below read position 31, 31.
        ASSERT_EQ(b->Width(), 32);
        ASSERT_EQ(b->Height(), 32);
        if (row.TopLeft) {
            // JPEG is lossy, so the colours are compared with a tolerance of 12 instead of exactly
            // as for bitmaps.
            EXPECT_TRUE(NearPixel(b->At(0, 0), *row.TopLeft, 12)) << std::hex << b->At(0, 0);
        }
        EXPECT_TRUE(NearPixel(b->At(31, 31), row.BottomRight, 12)) << std::hex << b->At(31, 31);
    }
}

// --- Files that are not what their path says --------------------------------------------

TEST(BadInputTable, PathsThatHoldNoPicture) {
    TempDir dir;
    const std::string bmp = BuildBmp(Indexed(8, {C1, C2}, {{0, 1}}));
    std::filesystem::create_directories(dir / "folder.bmp");
    std::filesystem::create_directories(dir / "folder.jpg");
    WriteFile(dir / "empty.bmp", "");
    WriteFile(dir / "empty.jpg", "");
    // The contents are a valid bitmap, so the refusal shows that a .jpg name is not rescued by
    // what the file holds.
    WriteFile(dir / "bitmap.jpg", bmp);
    // "folder" and "empty" are passed without an extension, while the disk holds folder.bmp and
    // empty.bmp.
    const char* const paths[] = {"folder", "folder.jpg", "empty", "empty.jpg", "bitmap.jpg"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        SkinFile slot;
        // The slot starts with a picture and bounds of its own, so the checks after the failed
        // load can tell what was replaced from what was kept.
        slot.Bitmap = std::make_unique<Bitmap>(3, 3, 0x123456);
        slot.Bounds = Rect{1, 2, 3, 4};
        EXPECT_THROW(LoadImageFile(slot, dir / path, 0, 0), BMPFileError);
        // After a refusal the slot must hold an empty bitmap, not a null pointer and not the old
        // picture, while its bounds stay as they were.
        ASSERT_TRUE(slot.Bitmap);
        EXPECT_TRUE(slot.Bitmap->Empty());
        EXPECT_EQ(slot.Bounds, (Rect{1, 2, 3, 4}));
    }
}

}  // namespace
}  // namespace quillon::test
