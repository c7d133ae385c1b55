/*
 * Builds bitmap files in memory from a description, including ones whose headers contradict their
 * contents. BuildBmp writes the information header, masks, palette and pixels into one body, then
 * puts the 14-byte file header before it, since the sizes and the pixel offset are known only
 * then. Pixels are taken as ready bytes: PackRows makes them from rows of values, while run-length
 * codes are put in directly. Nothing is checked for consistency, and the patch functions damage a
 * finished file without changing its length.
 */
#include "BmpBuilder.h"

#include <algorithm>
#include <utility>

namespace quillon::test {

namespace {

// Low byte first, as the format requires: 0x1234 becomes 34 12. Bits above the lowest 16 are
// dropped.
void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string InfoHeader(const BmpDescription& desc) {
    std::string h;
    Put32(h, desc.HeaderSize);
    // The short header has 16-bit sizes and ends after the bit depth: 4 + 4 * 2 = 12 bytes.
    // Compression, colour count and masks have no place in it.
    if (desc.HeaderSize == 12) {
        Put16(h, static_cast<std::uint16_t>(desc.Width));
        Put16(h, static_cast<std::uint16_t>(desc.Height));
        Put16(h, desc.Planes);
        Put16(h, desc.BitsPerPixel);
        return h;
    }
    Put32(h, static_cast<std::uint32_t>(desc.Width));
    // A negative height keeps its two's complement bits, so -1 is written as 0xFFFFFFFF and marks
    // a top-down picture.
    Put32(h, static_cast<std::uint32_t>(desc.Height));
    Put16(h, desc.Planes);
    Put16(h, desc.BitsPerPixel);
    Put32(h, desc.Compression);
    Put32(h, static_cast<std::uint32_t>(desc.Pixels.size()));
    Put32(h, 2835);
    Put32(h, 2835);
    Put32(h, desc.ColorsUsed.value_or(static_cast<std::uint32_t>(desc.Palette.size())));
    Put32(h, 0);
    // The fields so far take 40 bytes and three masks take 12, so a header of 52 bytes or more
    // holds them inside itself. With a 40-byte header BuildBmp writes them after it.
    if (desc.HeaderSize >= 52 && desc.Masks) {
        for (std::uint32_t m : *desc.Masks) {
            Put32(h, m);
        }
    }
    // Longer headers are filled with zeros. The maximum keeps resize from cutting off fields
    // already written when HeaderSize is smaller.
    h.resize(std::max<std::size_t>(h.size(), desc.HeaderSize), '\0');
    return h;
}

}  // namespace

std::string BuildBmp(const BmpDescription& desc) {
    std::string body = InfoHeader(desc);
    if (desc.HeaderSize == 40 && desc.Masks) {
        for (std::uint32_t m : *desc.Masks) {
            Put32(body, m);
        }
    }
    for (std::uint32_t c : desc.Palette) {
        body.push_back(static_cast<char>(c & 0xFF));
        body.push_back(static_cast<char>((c >> 8) & 0xFF));
        body.push_back(static_cast<char>((c >> 16) & 0xFF));
        // Entries are blue, green, red and a zero byte, but the 12-byte header goes with entries
        // of three bytes.
        if (desc.HeaderSize != 12) {
            body.push_back('\0');
        }
    }
    // This must be taken before the pixels are appended, while the body ends where they begin. A
    // 40-byte header and two palette entries give 14 + 40 + 8 = 62.
    const std::uint32_t offset =
        desc.PixelOffset.value_or(14 + static_cast<std::uint32_t>(body.size()));
    body.append(desc.Pixels.begin(), desc.Pixels.end());

    std::string file = "BM";
    Put32(file, 14 + static_cast<std::uint32_t>(body.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + body;
}

std::vector<std::uint8_t> PackRows(int bitsPerPixel,
                                   const std::vector<std::vector<std::uint32_t>>& rows,
                                   bool topDown) {
    std::vector<std::vector<std::uint8_t>> packed;
    for (const auto& row : rows) {
        // Rows are padded with zeros to a multiple of four bytes: 9 pixels of 4 bits are 36 bits,
        // and (36 + 31) / 32 * 4 gives 8 bytes.
        std::vector<std::uint8_t> bytes((row.size() * bitsPerPixel + 31) / 32 * 4, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint32_t v = row[x];
            switch (bitsPerPixel) {
                case 1:
                    // The leftmost pixel goes into the highest bit, and at 4 bits into the high
                    // half of the byte.
                    bytes[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    bytes[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    bytes[x] = static_cast<std::uint8_t>(v);
                    break;
                default:
                    for (int b = 0; b < bitsPerPixel / 8; ++b) {
                        bytes[x * (bitsPerPixel / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));
                    }
            }
        }
        packed.push_back(std::move(bytes));
    }
    // Callers list rows from the top, but a bitmap of positive height stores the bottom row first.
    if (!topDown) {
        std::reverse(packed.begin(), packed.end());
    }
    std::vector<std::uint8_t> out;
    for (const auto& bytes : packed) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::string RleBombBmp(int width, int height, std::size_t fileSize) {
    BmpDescription desc;
    desc.Width = width;
    desc.Height = height;
    desc.BitsPerPixel = 8;
    desc.Compression = BiRle8;
    desc.Palette = {0x000000, 0xFF00FF};
    const std::size_t headers = 14 + 40 + 4 * desc.Palette.size();
    // Each pair is a run of 255 pixels of entry 1, added whatever the picture's size. The 4 leaves
    // room for this pair and the end code: for a fileSize of 70 the headers take 62, three pairs
    // fit, and the end code brings it to exactly 70.
    while (headers + desc.Pixels.size() + 4 <= fileSize) {
        desc.Pixels.insert(desc.Pixels.end(), {255, 1});
    }
    desc.Pixels.insert(desc.Pixels.end(), {0, 1});
    return BuildBmp(desc);
}

std::string SolidBmp(int width, int height, std::uint32_t rgb, int bpp, std::uint32_t corner,
                     int cornerSize) {
    BmpDescription desc;
    desc.Width = width;
    desc.Height = height;
    desc.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    std::uint32_t value = rgb;
    if (bpp <= 8) {
        // Palette pictures: entry 0 is the colour, entry 1 the corner's.
        desc.Palette = {rgb, corner};
        value = 0;
        // From here on both variables hold palette indices, so the filling below is the same for
        // all depths.
        corner = 1;
    }
    std::vector<std::vector<std::uint32_t>> rows(
        static_cast<std::size_t>(height),
        std::vector<std::uint32_t>(static_cast<std::size_t>(width), value));
    // The square starts at the top left. It is not clipped, so cornerSize may not exceed the width
    // or the height.
    for (int y = 0; y < cornerSize; ++y)
        for (int x = 0; x < cornerSize; ++x)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = corner;
    desc.Pixels = PackRows(bpp, rows);
    return BuildBmp(desc);
}

BmpDescription MaskedBmp(int bpp, std::array<std::uint32_t, 3> masks, std::uint32_t word) {
    BmpDescription s;
    s.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    s.Compression = BiBitfields;
    s.Masks = masks;
    // The word is packed as a single pixel, low byte first, and a 16-bit one is padded to four
    // bytes.
    s.Pixels = PackRows(bpp, {{word}});
    return s;
}

std::string Patched(std::string file, std::size_t offset, std::initializer_list<int> bytes) {
    // The file is a copy, so one good file can serve many rows. at() throws when an offset lies
    // beyond the end, so a patch can't silently miss or lengthen the file.
    for (int b : bytes) file.at(offset++) = static_cast<char>(b);
    return file;
}

std::string Patched32(std::string file, std::size_t offset, std::uint32_t value) {
    return Patched(std::move(file), offset,
                   {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                    static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

}  // namespace quillon::test
