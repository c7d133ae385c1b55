// The JPEG decoder on pictures made here with libjpeg's compressor. JPEG is lossy, so
// pictures are flat colour blocks aligned to the coder's blocks and pixels are compared
// within a tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

using Sample = std::vector<std::uint8_t>;

// Four blocks of 16 by 16: top-left, top-right, bottom-left, bottom-right.
std::function<Sample(int, int)> Quadrants(std::array<Sample, 4> colours, int side = 32) {
    // The two comparisons form the index: (24, 8) gives 0 * 2 + 1 = 1, the top-right block.
    // Capturing by value matters because the function outlives the arguments of this call.
    return [=](int x, int y) { return colours[(y >= side / 2) * 2 + (x >= side / 2)]; };
}

std::string Hex(Pixel p) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", p);
    return text;
}

struct ColourCase {
    const char* Name;
    JpegDescription Spec;
    std::array<Pixel, 4> Expected;  // the blocks' centres, as in Quadrants
    int Tolerance;
};

// Each description is a copy of an earlier one with a field or two changed, so the order of these
// statements matters. Grey gets a tolerance of 2 because it goes through no colour conversion; the
// others get 8.
std::vector<ColourCase> ColourCases() {
    const std::array<Sample, 4> rgb = {Sample{255, 0, 0}, Sample{0, 255, 0}, Sample{0, 0, 255},
                                       Sample{200, 150, 50}};
    const std::array<Pixel, 4> rgbPixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xC89632};
    const std::array<Sample, 4> grey = {Sample{0x20}, Sample{0x80}, Sample{0xC0}, Sample{0xFF}};
    const std::array<Pixel, 4> greyPixels = {0x202020, 0x808080, 0xC0C0C0, 0xFFFFFF};
    // Inks stored inverted, as Adobe applications write them: 255 is no ink.
    const std::array<Sample, 4> inks = {Sample{255, 0, 0, 255}, Sample{0, 255, 0, 255},
                                        Sample{255, 255, 255, 128}, Sample{0, 0, 255, 128}};
    // With inverted inks each channel is ink * black / 255. The third block gives 255 * 128 / 255
    // = 128 in all channels, so 0x808080, and the fourth keeps only blue, 0x000080.
    const std::array<Pixel, 4> inkPixels = {0xFF0000, 0x00FF00, 0x808080, 0x000080};
    JpegDescription s;
    s.Sample = Quadrants(rgb);
    JpegDescription progressive = s;
    progressive.Progressive = true;
    JpegDescription greyBase = s;
    greyBase.Input = JCS_GRAYSCALE;
    greyBase.Sample = Quadrants(grey);
    JpegDescription greyProgressive = greyBase;
    greyProgressive.Progressive = true;
    JpegDescription cmyk = s;
    cmyk.Input = JCS_CMYK;
    cmyk.Sample = Quadrants(inks);
    JpegDescription ycck = cmyk;
    // The encoder converts the same inks to YCCK for storage, so the decoder has to undo that step
    // and arrive at the same pixels as for plain CMYK.
    ycck.Stored = JCS_YCCK;
    return {
        {"colour baseline", s, rgbPixels, 8},
        {"colour progressive", progressive, rgbPixels, 8},
        {"grey-scale baseline", greyBase, greyPixels, 2},
        {"grey-scale progressive", greyProgressive, greyPixels, 2},
        {"CMYK", cmyk, inkPixels, 8},
        {"YCCK", ycck, inkPixels, 8},
    };
}

TEST(JpegDecoder, DecodesColourGreyAndInkPictures) {
    for (const ColourCase& c : ColourCases()) {
        SCOPED_TRACE(c.Name);
        const std::string file = EncodeJpeg(c.Spec);
        std::unique_ptr<Bitmap> b;
        ASSERT_NO_THROW(b = DecodeJpeg(AsBytes(file)));
        ASSERT_EQ(b->Width(), 32);
        ASSERT_EQ(b->Height(), 32);
        EXPECT_EQ(b->BitsPerPixel, 24);
        // The centres lie 8 pixels from the block edges, out of reach of the blending that reduced
        // colour resolution causes there. The order matches Quadrants.
        const std::array<Pixel, 4> centres = {b->At(8, 8), b->At(24, 8), b->At(8, 24),
                                              b->At(24, 24)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(NearPixel(centres[i], c.Expected[i], c.Tolerance))
                << "block " << i << ": " << Hex(centres[i]) << " expected " << Hex(c.Expected[i]);
        }
        for (int y = 0; y < b->Height(); ++y) {
            for (int x = 0; x < b->Width(); ++x) {
                // The fourth byte is exact, not lossy, so it is checked for every pixel and
                // without a tolerance.
                ASSERT_EQ(b->At(x, y) >> 24, 0u) << x << "," << y;
            }
        }
    }
}

TEST(JpegDecoder, GreyScaleGivesEqualChannels) {
    JpegDescription s;
    s.Input = JCS_GRAYSCALE;
    // The largest value is 31 * 7 + 31 = 248, so the ramp never wraps round within a byte.
    s.Sample = [](int x, int y) { return Sample{static_cast<std::uint8_t>(x * 7 + y)}; };
    const auto b = DecodeJpeg(AsBytes(EncodeJpeg(s)));
    for (int y = 0; y < b->Height(); ++y) {
        for (int x = 0; x < b->Width(); ++x) {
            const Pixel p = b->At(x, y);
            // The channels must be exactly equal, whatever the loss: all three come from the one
            // stored component.
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
            ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        }
    }
}

TEST(JpegDecoder, SizesThatAreNoMultipleOfTheBlock) {
    // The sizes leave partial blocks at the right and bottom edges, in the extreme case a single
    // pixel in a block of its own.
    for (auto [w, h] : {std::pair{37, 21}, std::pair{1, 1}, std::pair{300, 7}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        JpegDescription s;
        s.Width = w;
        s.Height = h;
        s.Sample = [](int, int) { return Sample{30, 60, 90}; };
        const auto b = DecodeJpeg(AsBytes(EncodeJpeg(s)));
        ASSERT_EQ(b->Width(), w);
        ASSERT_EQ(b->Height(), h);
        // The last pixel lies in the partial block of both directions, where wrong padding or a
        // wrong row length would show first. 0x1E3C5A is the colour 30, 60, 90.
        EXPECT_TRUE(NearPixel(b->At(w - 1, h - 1), 0x1E3C5A, 4)) << Hex(b->At(w - 1, h - 1));
    }
}

// A file cut short inside its picture data decodes as far as the data goes; the rest
// is grey, as a picture viewer shows such a file.
TEST(JpegDecoder, TruncatedPictureDataKeepsTheDecodedPart) {
    JpegDescription s;
    s.Width = 64;
    s.Height = 64;
    // The lower half is green throughout, so grey found there can only mean that the data had run
    // out.
    s.Sample =
        Quadrants({Sample{255, 0, 0}, Sample{0, 0, 255}, Sample{0, 255, 0}, Sample{0, 255, 0}}, 64);
    const std::string file = EncodeJpeg(s);
    const std::size_t scan = FirstScanOffset(file);
    ASSERT_NE(scan, std::string::npos);
    // The headers stay whole and about 60 percent of what follows is kept. A baseline scan stores
    // its blocks from left to right and top to bottom, so the cut costs the lower part of the
    // picture.
    const std::string cut = file.substr(0, scan + (file.size() - scan) * 6 / 10);
    std::unique_ptr<Bitmap> b;
    ASSERT_NO_THROW(b = DecodeJpeg(AsBytes(cut)));
    ASSERT_EQ(b->Width(), 64);
    ASSERT_EQ(b->Height(), 64);
    // Pixel (16, 16) is the centre of the first quadrant, well before the cut; (48, 60) lies near
    // the end of the scan, well after it.
    EXPECT_TRUE(NearPixel(b->At(16, 16), 0xFF0000, 8)) << Hex(b->At(16, 16));
    EXPECT_TRUE(NearPixel(b->At(48, 60), 0x808080, 8)) << Hex(b->At(48, 60));
}

// The field is an offset from the frame header's marker, and the copy keeps its length. Four bytes
// at field 5 replace the height and the width together.
std::string WithFrameField(std::string file, std::size_t field, std::initializer_list<int> bytes) {
    std::size_t at = FrameHeaderOffset(file) + field;
    for (int b : bytes) {
        file.at(at++) = static_cast<char>(b);
    }
    return file;
}

// A progressive scan script that refines every coefficient of every component on its
// own, in as many steps as approximationSteps: 1 + 3 * 63 * steps scans.
std::vector<jpeg_scan_info> SlicedScans(int approximationSteps) {
    std::vector<jpeg_scan_info> scans;
    // The entries hold the component count, the components, the first and last coefficient, then
    // Ah and Al. A DC scan may cover all three components at once, but a progressive AC scan may
    // hold only one, hence the loops below.
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k < 64; ++k) {
            int ah = 0;
            for (int al = approximationSteps - 1; al >= 0; --al) {
                scans.push_back({1, {c, 0, 0, 0}, k, k, ah, al});
                // The next scan refines what this one sent, so its Ah has to be this Al. With 2
                // steps the pairs are (0, 1) and (1, 0).
                ah = al;
            }
        }
    }
    return scans;
}

TEST(JpegDecoder, ProgressiveScanCountIsLimited) {
    JpegDescription s;
    s.Width = 16;
    s.Height = 16;
    s.Sample = [](int x, int y) {
        return Sample{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 0};
    };
    // The script alone makes the file progressive, so the Progressive flag stays off. 379 scans
    // must pass and 568 must not, which places the limit between them. At 16 x 16 the size of the
    // picture gives no reason to refuse.
    s.Scans = SlicedScans(2);  // 379 scans
    EXPECT_NO_THROW(DecodeJpeg(AsBytes(EncodeJpeg(s))));
    s.Scans = SlicedScans(3);  // 568 scans
    EXPECT_THROW(DecodeJpeg(AsBytes(EncodeJpeg(s))), BMPFileError);
}

TEST(JpegDecoder, BrokenFilesAreRefused) {
    JpegDescription s;
    s.Sample = [](int, int) { return Sample{1, 2, 3}; };
    const std::string valid = EncodeJpeg(s);
    const std::size_t frame = FrameHeaderOffset(valid);
    ASSERT_NE(frame, std::string::npos);
    // The frame header: marker (2), length (2), precision (1), height (2), width (2).
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not a JPEG", "BM this is no picture at all"},
        {"start marker only", "\xFF\xD8"},
        {"start and end markers only", std::string("\xFF\xD8\xFF\xD9", 4)},
        {"cut inside the frame header", valid.substr(0, frame + 6)},
        {"cut before the picture data", valid.substr(0, frame + 12)},
        {"garbage after the start marker", "\xFF\xD8" + std::string(200, '\x55')},
        {"width 0", WithFrameField(valid, 7, {0, 0})},
        {"height 0", WithFrameField(valid, 5, {0, 0})},
        {"12-bit samples", WithFrameField(valid, 4, {12})},
        {"width over the side limit", WithFrameField(valid, 7, {0x4E, 0x20})},
        {"decoded size over the byte limit",
         WithFrameField(valid, 5, {0x3E, 0x80, 0x3E, 0x80})},  // 16000 x 16000
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DecodeJpeg(AsBytes(file)), BMPFileError);
    }
}

}  // namespace
}  // namespace quillon::test
