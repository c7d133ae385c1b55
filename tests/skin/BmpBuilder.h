#pragma once
// Builds Windows bitmap files byte by byte, so a test can state every header field,
// including the wrong ones.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon::test {

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;

struct BmpDescription {
    std::uint32_t HeaderSize = 40;  // 12 writes the core header
    std::int32_t Width = 1;
    std::int32_t Height = 1;  // negative: rows stored top-down
    std::uint16_t Planes = 1;
    std::uint16_t BitsPerPixel = 24;
    std::uint32_t Compression = BiRgb;
    std::vector<std::uint32_t> Palette;       // 0xRRGGBB; 3-byte entries for the core header
    std::optional<std::uint32_t> ColorsUsed;  // default: the palette's size
    // Written after a 40-byte header, or inside the 52-byte and larger ones.
    std::optional<std::array<std::uint32_t, 3>> Masks;
    std::vector<std::uint8_t> Pixels;          // the pixel area as stored
    std::optional<std::uint32_t> PixelOffset;  // default: right after palette and masks
};

std::string BuildBmp(const BmpDescription& desc);

// The stored pixel area of rows given top to bottom. A value is a palette index (1, 4,
// 8 bits), a stored word (16, 32 bits) or 0xRRGGBB (24 bits). Rows are padded to 4
// bytes and stored bottom-up unless topDown.
std::vector<std::uint8_t> PackRows(int bitsPerPixel,
                                   const std::vector<std::vector<std::uint32_t>>& rows,
                                   bool topDown = false);

// A bitmap file of one colour (0xRRGGBB) at 1, 4, 8 or 24 bits per pixel, whose top-left
// square of cornerSize pixels has the colour corner instead.
std::string SolidBmp(int width, int height, std::uint32_t rgb, int bpp = 24,
                     std::uint32_t corner = 0, int cornerSize = 0);

// A run-length bitmap (8 bits) of fileSize bytes that claims width x height pixels: a few
// runs of 255 pixels, then the end-of-bitmap code. Tiny as it is, decoding it makes a
// picture of the full size.
std::string RleBombBmp(int width, int height, std::size_t fileSize = 600);

// A one-pixel bit-field picture at 16 or 32 bits whose stored word is word.
BmpDescription MaskedBmp(int bpp, std::array<std::uint32_t, 3> masks, std::uint32_t word);

// The file with its bytes from offset on replaced by bytes, or by value in little-endian order.
std::string Patched(std::string file, std::size_t offset, std::initializer_list<int> bytes);
std::string Patched32(std::string file, std::size_t offset, std::uint32_t value);

inline std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace quillon::test
