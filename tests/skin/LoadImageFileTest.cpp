// LoadImageFile on real files: which decoder a path picks, what the slot holds after a
// failure or a finding, and the reduction to 16-bit display precision.
#include <gtest/gtest.h>

#include <random>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "TestSupport.h"
#include "platform/Paths.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

// Reduced to 16-bit precision, red 0xFC becomes 0xF8 | 7 = 0xFF, green 0x03 becomes 0, and blue
// 0xF9 becomes 0xFF, which is exactly fuchsia.
constexpr Pixel NearFuchsia = 0xFC03F9;
constexpr Pixel Fuchsia = ColorToPixel(clFuchsia);

// A picture of one colour at the given depth; each depth stores nearly-fuchsia, which
// the conversion turns into exactly fuchsia.
std::string FlatBmp(int bpp, int width, int height) {
    BmpDescription s;
    s.Width = width;
    s.Height = height;
    s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    std::uint32_t value = NearFuchsia;
    // At 8 bits or fewer the colour sits in a palette of one entry and every pixel is index 0. At
    // 16 bits 0x7C1F has all five red and all five blue bits set and no green, as 5-5-5 pixels
    // store fuchsia.
    if (bpp <= 8) {
        s.Palette = {NearFuchsia};
        value = 0;
    } else if (bpp == 16) {
        value = 0x7C1F;
    }
    s.Pixels = PackRows(bpp, std::vector<std::vector<std::uint32_t>>(
                                 height, std::vector<std::uint32_t>(width, value)));
    return BuildBmp(s);
}

std::string GreyJpeg(int width, int height) {
    JpegDescription s;
    s.Width = width;
    s.Height = height;
    s.Input = JCS_GRAYSCALE;
    s.Sample = [](int, int) { return std::vector<std::uint8_t>{0x80}; };
    return EncodeJpeg(s);
}

// --- Conversion to 16-bit display precision ------------------------------------------

Pixel ByChannels(Pixel v) {
    // A plain restatement of the rule, to compare the real conversion with. Red and blue keep
    // their top 5 bits, green its top 6, and the freed low bits are filled from the top ones: 0x80
    // becomes 0x84 in red and 0x82 in green. The fourth byte is dropped.
    const Pixel r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    const Pixel r2 = (r & ~7u) | (r >> 5), g2 = (g & ~3u) | (g >> 6), b2 = (b & ~7u) | (b >> 5);
    return (r2 << 16) | (g2 << 8) | b2;
}

TEST(ConvertTo16BitPrecision, KnownColours) {
    // Besides ordinary colours the list has the edges: 0x070307 has only bits that are lost, white
    // stays white, a value in the fourth byte alone becomes 0, and 0xF0 rises to 0xF7, which is
    // not yet the key colour.
    const std::vector<std::pair<Pixel, Pixel>> cases = {
        {0x1280FF, 0x1082FF},   {0x808080, 0x848284},   {0x070307, 0x000000}, {0xFFFFFF, 0xFFFFFF},
        {NearFuchsia, Fuchsia}, {0xAB000000, 0x000000}, {0xF000FF, 0xF700FF},
    };
    Bitmap b(static_cast<int>(cases.size()), 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        b.Row(0)[i] = cases[i].first;
    }
    ConvertTo16BitPrecision(b);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(b.At(static_cast<int>(i), 0), cases[i].second) << std::hex << cases[i].first;
    }
}

TEST(ConvertTo16BitPrecision, EveryPixelOfALargePictureMatchesTheChannelRule) {
    // 257 * 255 is 65,535 pixels, an odd number, so a conversion that works on several pixels at a
    // time has some left over at the end. The fixed seed repeats the same pixels on every run.
    Bitmap b(257, 255);
    std::mt19937 random(7);
    std::vector<Pixel> original(static_cast<std::size_t>(257) * 255);
    for (Pixel& p : original) {
        p = static_cast<Pixel>(random());
    }
    // The conversion works in place, so the original values are kept aside to compute the expected
    // ones from.
    std::copy(original.begin(), original.end(), b.Bits());
    ConvertTo16BitPrecision(b);
    for (std::size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(b.Bits()[i], ByChannels(original[i])) << "pixel " << i;
    }
}

TEST(ConvertTo16BitPrecision, EmptyBitmapIsLeftAlone) {
    Bitmap b;
    ConvertTo16BitPrecision(b);
    EXPECT_TRUE(b.Empty());
}

// --- Paths and decoders ---------------------------------------------------------------

class LoadImageFileTest : public ::testing::Test {
protected:
    TempDir dir;
    SkinFile slot;
};

// The path is what the loader is given and may differ from the file's name. When Loads is false,
// the Jpeg field is not looked at.
struct PathCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Files;  // name in the folder, bytes
    std::string Path;                                        // as LoadSkin builds it
    bool Loads;
    bool Jpeg;
};

// The cases pin down one rule: a path with ".jpg" in it anywhere, in lower case, is opened as
// written and decoded as JPEG; any other path gets ".bmp" appended and is decoded as a bitmap. The
// contents of the file play no part in the choice.
TEST_F(LoadImageFileTest, PathPicksTheFileAndTheDecoder) {
    const std::string bmp = FlatBmp(24, 2, 2);
    const std::string jpeg = GreyJpeg(2, 2);
    const std::vector<PathCase> cases = {
        {"no extension: .bmp appended", {{"title.bmp", bmp}}, "title", true, false},
        {".jpg: read as it is, as JPEG", {{"back.jpg", jpeg}}, "back.jpg", true, true},
        {".JPG is no JPEG: back.JPG.bmp is looked for",
         {{"back.JPG", jpeg}},
         "back.JPG",
         false,
         false},
        {".JPG is read as a bitmap", {{"back.JPG.bmp", bmp}}, "back.JPG", true, false},
        {"a folder named x.jpg.d makes its files JPEGs",
         {{"x.jpg.d/pic", jpeg}},
         "x.jpg.d/pic",
         true,
         true},
        {".jpeg is a bitmap", {{"pic.jpeg.bmp", bmp}}, "pic.jpeg", true, false},
        {".jpeg alone is not found", {{"pic.jpeg", jpeg}}, "pic.jpeg", false, false},
        {".bmp given is appended again", {{"title.bmp", bmp}}, "title.bmp", false, false},
        {"a JPEG named as a bitmap does not decode", {{"title.bmp", jpeg}}, "title", false, false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case has a folder of its own, so a file left by an earlier case can't be found by
        // one that expects nothing.
        TempDir folder;
        for (const auto& [name, bytes] : c.Files) {
            WriteFile(folder / name, bytes);
        }
        SkinFile s;
        if (!c.Loads) {
            EXPECT_THROW(LoadImageFile(s, folder / c.Path, 0, 0), BMPFileError);
            continue;
        }
        // An expected size of 0 x 0 turns the size check off, so no finding is thrown for these 2
        // x 2 pictures.
        ASSERT_NO_THROW(LoadImageFile(s, folder / c.Path, 0, 0));
        ASSERT_TRUE(s.Bitmap);
        EXPECT_EQ(s.Bounds, (Rect{0, 0, 2, 2}));
        // Only bitmaps are marked transparent. The transparent colour itself is set for both
        // kinds.
        EXPECT_EQ(s.Bitmap->Transparent, !c.Jpeg);
        EXPECT_EQ(s.Bitmap->TransparentColor, clFuchsia);
        EXPECT_EQ(s.Bitmap->BitsPerPixel, 24);
        // Grey 0x80 comes out of the conversion as 0x84, 0x82, 0x84.
        EXPECT_EQ(s.Bitmap->At(1, 1), c.Jpeg ? 0x848284u : Fuchsia);
    }
}

// The slot starts with a picture and odd bounds, to tell what a failure clears from what it
// leaves. The 60 bytes of the broken bitmap are its 54 bytes of headers and 6 of its 48 bytes of
// pixels.
TEST_F(LoadImageFileTest, FailureLeavesAnEmptyBitmapAndTheBounds) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing file", ""},
        {"broken bitmap", FlatBmp(24, 4, 4).substr(0, 60)},
        {"not a picture", "hello"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        SkinFile s;
        s.Bitmap = std::make_unique<Bitmap>(5, 5, 0x123456);
        s.Bounds = Rect{1, 2, 3, 4};
        // Empty contents stand for no file at all, which is how the first case gets its missing
        // file.
        if (!bytes.empty()) {
            WriteFile(dir / (std::string(name) + ".bmp"), bytes);
        }
        EXPECT_THROW(LoadImageFile(s, dir / name, 5, 5), BMPFileError);
        ASSERT_TRUE(s.Bitmap);
        EXPECT_TRUE(s.Bitmap->Empty());
        EXPECT_EQ(s.Bounds, (Rect{1, 2, 3, 4}));
    }
}

TEST_F(LoadImageFileTest, ReplacesThePreviousPicture) {
    slot.Bitmap = std::make_unique<Bitmap>(9, 9, 0x123456);
    // The new picture differs from the old one in size, depth and colour, so nothing of the old
    // one can pass for it.
    WriteFile(dir / "a.bmp", FlatBmp(8, 3, 2));
    LoadImageFile(slot, dir / "a", 3, 2);
    EXPECT_EQ(slot.Bitmap->Width(), 3);
    EXPECT_EQ(slot.Bitmap->Height(), 2);
    EXPECT_EQ(slot.Bitmap->At(2, 1), Fuchsia);
}

// Findings is a sum: 1 for a depth other than 8 or 24 bits, 2 for a size other than expected. A
// 4-bit picture of the wrong width therefore gives 3.
struct FindingCase {
    int BitsPerPixel;
    int Width, Height;
    int ExpectedWidth, ExpectedHeight;
    int Findings;
};

TEST_F(LoadImageFileTest, FindingsComeAfterACompleteSlot) {
    // The last row shows that a 0 in either expected dimension turns off the whole size check: 12
    // x 10 against 10 x 0 gives no finding although the width differs.
    const std::vector<FindingCase> cases = {
        {8, 12, 10, 12, 10, 0},  {24, 12, 10, 12, 10, 0}, {32, 12, 10, 12, 10, 1},
        {16, 12, 10, 12, 10, 1}, {4, 12, 10, 12, 10, 1},  {1, 12, 10, 12, 10, 1},
        {24, 12, 10, 10, 10, 2}, {24, 12, 10, 12, 11, 2}, {4, 12, 10, 10, 10, 3},
        {24, 12, 10, 10, 0, 0},  {24, 12, 10, 0, 10, 0},  {24, 12, 10, 0, 0, 0},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.BitsPerPixel) + " bpp " + std::to_string(c.Width) + "x" +
                     std::to_string(c.Height) + " expected " + std::to_string(c.ExpectedWidth) +
                     "x" + std::to_string(c.ExpectedHeight));
        WriteFile(dir / "pic.bmp", FlatBmp(c.BitsPerPixel, c.Width, c.Height));
        SkinFile s;
        // Findings arrive as an exception after the slot is filled, so 0 remains when nothing is
        // thrown, and the checks below apply in both cases.
        int findings = 0;
        try {
            LoadImageFile(s, dir / "pic", c.ExpectedWidth, c.ExpectedHeight);
        } catch (const LoadFindings& f) {
            findings = f.Value;
        }
        EXPECT_EQ(findings, c.Findings);
        ASSERT_TRUE(s.Bitmap);
        // The bounds follow the picture's real size, not the expected one.
        EXPECT_EQ(s.Bounds, (Rect{0, 0, c.Width, c.Height}));
        EXPECT_EQ(s.Bitmap->BitsPerPixel, c.BitsPerPixel);
        EXPECT_TRUE(s.Bitmap->Transparent);
        EXPECT_EQ(s.Bitmap->At(c.Width - 1, c.Height - 1), Fuchsia);
    }
}

// A grey JPEG stores 8 bits a pixel but reports 24, so it brings no depth finding. The second load
// differs only in the expected width, which leaves the size finding alone.
TEST_F(LoadImageFileTest, JpegCountsAs24BitsWhateverItHolds) {
    WriteFile(dir / "grey.jpg", GreyJpeg(16, 8));
    EXPECT_NO_THROW(LoadImageFile(slot, dir / "grey.jpg", 16, 8));
    EXPECT_EQ(slot.Bitmap->BitsPerPixel, 24);
    EXPECT_FALSE(slot.Bitmap->Transparent);

    SkinFile wrongSize;
    try {
        LoadImageFile(wrongSize, dir / "grey.jpg", 8, 8);
        ADD_FAILURE() << "no finding";
    } catch (const LoadFindings& f) {
        EXPECT_EQ(f.Value, FindingSize);
    }
    EXPECT_EQ(wrongSize.Bounds, (Rect{0, 0, 16, 8}));
}

TEST_F(LoadImageFileTest, NearFuchsiaBecomesTheKeyColourOthersDoNot) {
    BmpDescription s;
    s.Width = 3;
    // After the conversion the pixels are 0xFF00FF, 0xF700FF and 0xFF04FF. Red 0xF0 lacks one of
    // the five bits that are kept, and green 0x04 is the smallest value that survives.
    s.Pixels = PackRows(24, {{NearFuchsia, 0xF000FF, 0xFF04FF}});
    WriteFile(dir / "key.bmp", BuildBmp(s));
    LoadImageFile(slot, dir / "key", 3, 1);
    const Pixel key = ColorToPixel(slot.Bitmap->TransparentColor);
    EXPECT_EQ(slot.Bitmap->At(0, 0) & 0xFFFFFF, key);
    EXPECT_NE(slot.Bitmap->At(1, 0) & 0xFFFFFF, key);
    EXPECT_NE(slot.Bitmap->At(2, 0) & 0xFFFFFF, key);
}

TEST_F(LoadImageFileTest, LookupFindsFilesWithoutRegardToCase) {
    WriteFile(dir / "Basic/TITLE.BMP", FlatBmp(8, 2, 2));
    WriteFile(dir / "Basic/BACK.JPG", GreyJpeg(4, 4));
    // Without a lookup the path has to match exactly, so this relies on a file system that tells
    // upper from lower case. It also shows that the loads below succeed because of the lookup.
    EXPECT_THROW(LoadImageFile(slot, dir / "basic/title", 2, 2), BMPFileError);

    CaseInsensitiveLookup lookup;
    EXPECT_NO_THROW(LoadImageFile(slot, dir / "basic/title", 2, 2, &lookup));
    EXPECT_TRUE(slot.Bitmap->Transparent);
    // The kind is decided by the path as written, before the lookup.
    EXPECT_NO_THROW(LoadImageFile(slot, dir / "basic/back.jpg", 4, 4, &lookup));
    EXPECT_FALSE(slot.Bitmap->Transparent);
    EXPECT_EQ(slot.Bounds, (Rect{0, 0, 4, 4}));
}

}  // namespace
}  // namespace quillon::test
