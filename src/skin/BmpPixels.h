#pragma once
// The pixel stage of the bitmap-file decoder: turning the rows of one picture, already
// checked against the file's real length, into 32-bit pixels.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"

namespace quillon::bmp {

// Always the full 256 entries, zero-filled past the file's own palette, so any index
// reads a defined colour (black).
using Palette = std::array<Pixel, 256>;

// One colour channel of a bit-field picture, widened to 8 bits by a lookup table
// (value * 255 / largest value, rounded). A zero mask yields 0.
class Channel {
public:
    Channel(std::uint32_t mask, int bitsPerPixel);
    std::uint32_t operator()(std::uint32_t word) const { return lut_[(word & mask_) >> shift_]; }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::vector<std::uint8_t> lut_;
};

struct Masks {
    std::uint32_t Red = 0, Green = 0, Blue = 0;
};

// Uncompressed pixel area. rows holds every row (stride bytes apart, the last one at
// least as long as its pixels need); the first row is the bottom one unless topDown.
struct RowSource {
    const std::uint8_t* Data = nullptr;
    std::uint64_t Stride = 0;
    bool TopDown = false;
};

void DecodeIndexedRows(const RowSource& rows, int bitsPerPixel, const Palette& palette,
                       Bitmap& out);
void DecodeRgb24Rows(const RowSource& rows, Bitmap& out);
void DecodeMaskedRows(const RowSource& rows, int bitsPerPixel, const Masks& masks, Bitmap& out);

// Run-length coded pixels (bottom-up, 4 or 8 bits per pixel) into a bitmap that is
// already black. Runs, literal strings and skips are clipped to the picture; decoding
// stops at the end-of-bitmap code, above the top row, or where the data runs out. False
// when the data ran out first: the picture is only partly there.
bool DecodeRle(std::span<const std::uint8_t> data, int bitsPerPixel, const Palette& palette,
               Bitmap& out);

}  // namespace quillon::bmp
