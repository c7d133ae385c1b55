// Windows bitmap files. Every size and offset in the file is checked against the real
// byte count before it is used; sizes are computed in 64 bits before anything is
// allocated.
#include <algorithm>
#include <climits>

#include "skin/BmpPixels.h"
#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;

enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

[[noreturn]] void Fail() { throw BMPFileError(); }

void Require(bool condition) {
    if (!condition) {
        Fail();
    }
}

// Little-endian fields at absolute offsets; reading past the end is a broken file.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t Size() const { return bytes_.size(); }
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    const std::uint8_t* At(std::uint64_t offset, std::uint64_t length) const {
        Require(Holds(offset, length));
        return bytes_.data() + offset;
    }
    std::uint32_t U16(std::uint64_t offset) const {
        const std::uint8_t* p = At(offset, 2);
        return p[0] | (p[1] << 8);
    }
    std::uint32_t U32(std::uint64_t offset) const {
        const std::uint8_t* p = At(offset, 4);
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// What the headers say, checked.
struct Layout {
    std::uint32_t HeaderSize = 0;
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int BitsPerPixel = 0;
    std::uint32_t Compression = BiRgb;
    std::uint32_t ColorsUsed = 0;
    std::uint64_t PixelOffset = 0;
};

bool KnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

bool KnownDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

bool CompressionFits(std::uint32_t compression, int bitsPerPixel, bool topDown) {
    switch (compression) {
        case BiRgb:
            return true;
        // Run-length pictures are coded from the bottom row up.
        case BiRle8:
            return bitsPerPixel == 8 && !topDown;
        case BiRle4:
            return bitsPerPixel == 4 && !topDown;
        case BiBitfields:
            return bitsPerPixel == 16 || bitsPerPixel == 32;
        default:
            return false;
    }
}

bool IsRunLength(std::uint32_t compression) {
    return compression == BiRle8 || compression == BiRle4;
}

Layout ReadLayout(const Fields& file, std::uint64_t pixelsLeft) {
    Require(file.Holds(0, FileHeaderSize));
    const std::uint8_t* magic = file.At(0, 2);
    Require(magic[0] == 'B' && magic[1] == 'M');

    Layout layout;
    layout.HeaderSize = file.U32(FileHeaderSize);
    Require(KnownHeaderSize(layout.HeaderSize) && file.Holds(FileHeaderSize, layout.HeaderSize));
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    if (layout.HeaderSize == CoreHeaderSize) {
        width = file.U16(18);
        height = file.U16(20);
        planes = static_cast<int>(file.U16(22));
        layout.BitsPerPixel = static_cast<int>(file.U16(24));
    } else {
        width = static_cast<std::int32_t>(file.U32(18));
        height = static_cast<std::int32_t>(file.U32(22));
        planes = static_cast<int>(file.U16(26));
        layout.BitsPerPixel = static_cast<int>(file.U16(28));
        layout.Compression = file.U32(30);
        layout.ColorsUsed = file.U32(46);
    }
    Require(planes == 1 && KnownDepth(layout.BitsPerPixel));
    Require(width > 0 && height != 0 && height != INT_MIN);
    layout.TopDown = height < 0;
    if (layout.TopDown) {
        height = -height;
    }
    Require(CompressionFits(layout.Compression, layout.BitsPerPixel, layout.TopDown));

    // The pixels start after the headers and inside the file.
    layout.PixelOffset = file.U32(10);
    Require(layout.PixelOffset >= FileHeaderSize + layout.HeaderSize &&
            layout.PixelOffset < file.Size());

    // A sound header may still ask for more than a picture may cost; nothing is
    // allocated before this.
    CheckPictureCost(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                     file.Size(), IsRunLength(layout.Compression), pixelsLeft);
    layout.Width = static_cast<int>(width);
    layout.Height = static_cast<int>(height);
    return layout;
}

bmp::Palette ReadPalette(const Fields& file, const Layout& layout) {
    bmp::Palette palette{};
    const std::uint64_t full = 1u << layout.BitsPerPixel;
    std::uint64_t count =
        (layout.ColorsUsed == 0 || layout.ColorsUsed > full) ? full : layout.ColorsUsed;
    // A palette said to run into the pixels is cut there; the missing entries stay black.
    const std::uint64_t start = FileHeaderSize + layout.HeaderSize;
    const std::uint64_t entrySize = layout.HeaderSize == CoreHeaderSize ? 3 : 4;
    count = std::min(count, (layout.PixelOffset - start) / entrySize);
    const std::uint8_t* entries = file.At(start, count * entrySize);
    for (std::uint64_t i = 0; i < count; ++i, entries += entrySize) {
        palette[i] = (Pixel{entries[2]} << 16) | (Pixel{entries[1]} << 8) | entries[0];
    }
    return palette;
}

bmp::Masks ReadMasks(const Fields& file, const Layout& layout) {
    if (layout.Compression == BiBitfields) {
        // Right after a 40-byte header, or inside the later headers: the same offset.
        const std::uint64_t at = FileHeaderSize + InfoHeaderSize;
        return {file.U32(at), file.U32(at + 4), file.U32(at + 8)};
    }
    if (layout.BitsPerPixel == 16) {
        return {0x7C00, 0x03E0, 0x001F};
    }
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

std::unique_ptr<Bitmap> NewPicture(const Layout& layout) {
    auto out = std::make_unique<Bitmap>();
    out->SetSizeForOverwrite(layout.Width, layout.Height);
    out->BitsPerPixel = layout.BitsPerPixel;
    return out;
}

std::unique_ptr<Bitmap> DecodeRows(const bmp::RowSource& rows, const Fields& file,
                                   const Layout& layout) {
    std::unique_ptr<Bitmap> out;
    switch (layout.BitsPerPixel) {
        case 1:
        case 4:
        case 8: {
            const bmp::Palette palette = ReadPalette(file, layout);
            out = NewPicture(layout);
            bmp::DecodeIndexedRows(rows, layout.BitsPerPixel, palette, *out);
            break;
        }
        case 24:
            out = NewPicture(layout);
            bmp::DecodeRgb24Rows(rows, *out);
            break;
        default: {
            const bmp::Masks masks = ReadMasks(file, layout);
            out = NewPicture(layout);
            bmp::DecodeMaskedRows(rows, layout.BitsPerPixel, masks, *out);
            break;
        }
    }
    return out;
}

std::unique_ptr<Bitmap> DecodeUncompressed(const Fields& file, const Layout& layout,
                                           bool* damaged) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(layout.Width) * layout.BitsPerPixel;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing; its pixels may not. A file that ends inside
    // that padding was cut short: it shows whole, but it is not the file its author made.
    const std::uint64_t length = stride * (layout.Height - 1) + (rowBits + 7) / 8;
    if (damaged && file.Size() - layout.PixelOffset < stride * layout.Height) *damaged = true;
    return DecodeRows({file.At(layout.PixelOffset, length), stride, layout.TopDown}, file, layout);
}

std::unique_ptr<Bitmap> DecodeRunLength(std::span<const std::uint8_t> bytes, const Fields& file,
                                        const Layout& layout, bool* damaged) {
    const bmp::Palette palette = ReadPalette(file, layout);
    // Pixels that the runs skip or never reach stay black. Running out of data before
    // the end-of-bitmap code keeps what was drawn.
    auto out = std::make_unique<Bitmap>(layout.Width, layout.Height, 0);
    out->BitsPerPixel = layout.BitsPerPixel;
    const bool whole =
        bmp::DecodeRle(bytes.subspan(layout.PixelOffset), layout.BitsPerPixel, palette, *out);
    if (!whole && damaged) *damaged = true;
    return out;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes, std::uint64_t pixelsLeft,
                                  bool* damaged) {
    const Fields file(bytes);
    const Layout layout = ReadLayout(file, pixelsLeft);
    if (IsRunLength(layout.Compression)) {
        return DecodeRunLength(bytes, file, layout, damaged);
    }
    return DecodeUncompressed(file, layout, damaged);
}

std::uint64_t BmpBytesUsed(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                           std::uint64_t pixelsLeft) {
    constexpr std::uint64_t All = UINT64_MAX;
    const Fields file(head);
    if (!file.Holds(0, FileHeaderSize + 4)) return All;
    const std::uint32_t headerSize = file.U32(FileHeaderSize);
    if (!KnownHeaderSize(headerSize) || !file.Holds(FileHeaderSize, headerSize)) return All;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    if (headerSize == CoreHeaderSize) {
        width = file.U16(18);
        height = file.U16(20);
        planes = file.U16(22);
        bitsPerPixel = static_cast<int>(file.U16(24));
    } else {
        width = static_cast<std::int32_t>(file.U32(18));
        height = static_cast<std::int32_t>(file.U32(22));
        planes = file.U16(26);
        bitsPerPixel = static_cast<int>(file.U16(28));
        compression = file.U32(30);
    }
    // A header DecodeBmp finds damaged is left to it.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || planes != 1 || !KnownDepth(bitsPerPixel) ||
        !CompressionFits(compression, bitsPerPixel, topDown)) {
        return All;
    }
    const std::uint64_t w = static_cast<std::uint64_t>(width);
    const std::uint64_t h = static_cast<std::uint64_t>(height);
    CheckPictureCost(w, h, fileSize, IsRunLength(compression), pixelsLeft);
    const std::uint64_t pixelOffset = file.U32(10);
    if (IsRunLength(compression)) {
        // Every code that matters moves on by at least one pixel or row: at most four
        // bytes (a skip) for each, and two for the end of the picture.
        return pixelOffset + 4 * (w + 1) * h + 2;
    }
    // The rows, with their padding.
    return pixelOffset + (w * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4 * h;
}

}  // namespace quillon
