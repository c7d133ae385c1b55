#include "skin/BmpPixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillon::bmp {

namespace {

// A table indexed by the channel's raw value stays at most 64 K entries: masks wider
// than 16 bits lose their lowest bits, which cannot show in 8 bits anyway.
constexpr int MaxChannelBits = 16;

constexpr Pixel Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

std::uint32_t Word16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

std::uint32_t Word32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

const std::uint8_t* FileRow(const RowSource& rows, int y, int height) {
    const int fileRow = rows.TopDown ? y : height - 1 - y;
    return rows.Data + static_cast<std::uint64_t>(fileRow) * rows.Stride;
}

template <typename ConvertRow>
void ForEachRow(const RowSource& rows, Bitmap& out, ConvertRow convert) {
    for (int y = 0; y < out.Height(); ++y) {
        convert(FileRow(rows, y, out.Height()), out.Row(y), out.Width());
    }
}

}  // namespace

Channel::Channel(std::uint32_t mask, int bitsPerPixel) {
    if (bitsPerPixel == 16) {
        mask &= 0xFFFF;
    }
    if (mask == 0) {
        lut_.assign(1, 0);
        return;
    }
    shift_ = std::countr_zero(mask);
    std::uint32_t largest = mask >> shift_;
    const int width = std::bit_width(largest);
    if (width > MaxChannelBits) {
        const int dropped = width - MaxChannelBits;
        shift_ += dropped;
        largest >>= dropped;
    }
    mask_ = largest << shift_;
    lut_.resize(static_cast<std::size_t>(largest) + 1);
    for (std::uint32_t v = 0; v <= largest; ++v) {
        lut_[v] = static_cast<std::uint8_t>((std::uint64_t{v} * 255 + largest / 2) / largest);
    }
}

void DecodeIndexedRows(const RowSource& rows, int bitsPerPixel, const Palette& palette,
                       Bitmap& out) {
    switch (bitsPerPixel) {
        case 8:
            ForEachRow(rows, out, [&](const std::uint8_t* src, Pixel* dst, int width) {
                for (int x = 0; x < width; ++x) {
                    dst[x] = palette[src[x]];
                }
            });
            break;
        case 4:
            ForEachRow(rows, out, [&](const std::uint8_t* src, Pixel* dst, int width) {
                for (int x = 0; x < width; ++x) {
                    const int shift = (x & 1) ? 0 : 4;
                    dst[x] = palette[(src[x >> 1] >> shift) & 0x0F];
                }
            });
            break;
        default:
            ForEachRow(rows, out, [&](const std::uint8_t* src, Pixel* dst, int width) {
                for (int x = 0; x < width; ++x) {
                    dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                }
            });
            break;
    }
}

void DecodeRgb24Rows(const RowSource& rows, Bitmap& out) {
    ForEachRow(rows, out, [](const std::uint8_t* src, Pixel* dst, int width) {
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes at a time; the last pixel of a row may end the file, so it is
            // read byte by byte below.
            for (; x + 1 < width; ++x, src += 3) {
                Pixel v;
                std::memcpy(&v, src, sizeof v);
                dst[x] = v & 0xFFFFFF;
            }
        }
        for (; x < width; ++x, src += 3) {
            dst[x] = Rgb(src[2], src[1], src[0]);
        }
    });
}

void DecodeMaskedRows(const RowSource& rows, int bitsPerPixel, const Masks& masks, Bitmap& out) {
    // The common 8-8-8 layout needs no table.
    if (bitsPerPixel == 32 && masks.Red == 0xFF0000 && masks.Green == 0xFF00 &&
        masks.Blue == 0xFF) {
        ForEachRow(rows, out, [](const std::uint8_t* src, Pixel* dst, int width) {
            for (int x = 0; x < width; ++x, src += 4) {
                dst[x] = Rgb(src[2], src[1], src[0]);
            }
        });
        return;
    }
    const Channel red(masks.Red, bitsPerPixel);
    const Channel green(masks.Green, bitsPerPixel);
    const Channel blue(masks.Blue, bitsPerPixel);
    if (bitsPerPixel == 16) {
        ForEachRow(rows, out, [&](const std::uint8_t* src, Pixel* dst, int width) {
            for (int x = 0; x < width; ++x, src += 2) {
                const std::uint32_t w = Word16(src);
                dst[x] = Rgb(red(w), green(w), blue(w));
            }
        });
    } else {
        ForEachRow(rows, out, [&](const std::uint8_t* src, Pixel* dst, int width) {
            for (int x = 0; x < width; ++x, src += 4) {
                const std::uint32_t w = Word32(src);
                dst[x] = Rgb(red(w), green(w), blue(w));
            }
        });
    }
}

namespace {

// The drawing position of a run-length stream. Rows count from the bottom; x never
// passes the width, so pixels beyond the right edge are consumed but not drawn.
class RleCursor {
public:
    explicit RleCursor(Bitmap& out) : out_(out) {}

    bool InPicture() const { return y_ < out_.Height(); }
    void Put(Pixel value) {
        if (x_ < out_.Width()) {
            out_.Row(out_.Height() - 1 - y_)[x_++] = value;
        }
    }
    void EndOfLine() {
        x_ = 0;
        ++y_;
    }
    void Skip(int dx, int dy) {
        x_ = std::min(x_ + dx, out_.Width());
        y_ += dy;
    }

private:
    Bitmap& out_;
    int x_ = 0;
    int y_ = 0;
};

// Index i of a string of indexes packed at 8 or 4 bits, high nibble first.
std::uint8_t PackedIndex(const std::uint8_t* bytes, int i, int bitsPerPixel) {
    if (bitsPerPixel == 8) {
        return bytes[i];
    }
    return (i & 1) ? (bytes[i >> 1] & 0x0F) : (bytes[i >> 1] >> 4);
}

}  // namespace

bool DecodeRle(std::span<const std::uint8_t> data, int bitsPerPixel, const Palette& palette,
               Bitmap& out) {
    enum : std::uint8_t { EndOfLine = 0, EndOfBitmap = 1, Delta = 2 };
    RleCursor cursor(out);
    std::size_t pos = 0;
    bool cut = false;
    while (cursor.InPicture() && data.size() - pos >= 2) {
        const int count = data[pos];
        const std::uint8_t value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // A 4-bit run alternates the two indexes of its byte, high nibble first.
            const Pixel even = palette[bitsPerPixel == 8 ? value : value >> 4];
            const Pixel odd = palette[bitsPerPixel == 8 ? value : value & 0x0F];
            for (int i = 0; i < count; ++i) {
                cursor.Put((i & 1) ? odd : even);
            }
        } else if (value == EndOfLine) {
            cursor.EndOfLine();
        } else if (value == EndOfBitmap) {
            return true;
        } else if (value == Delta) {
            if (data.size() - pos < 2) {
                return false;
            }
            cursor.Skip(data[pos], data[pos + 1]);
            pos += 2;
        } else {
            // A literal string of indexes, padded to a 16-bit boundary; a string cut
            // short by the end of the data draws what is there.
            const std::size_t bytes = bitsPerPixel == 8 ? value : (value + 1u) / 2;
            const std::size_t present = std::min(bytes, data.size() - pos);
            if (present < bytes) {
                cut = true;
            }
            const int drawable = static_cast<int>(
                std::min<std::size_t>(value, bitsPerPixel == 8 ? present : present * 2));
            for (int i = 0; i < drawable; ++i) {
                cursor.Put(palette[PackedIndex(data.data() + pos, i, bitsPerPixel)]);
            }
            pos += std::min(data.size() - pos, bytes + (bytes & 1));
        }
    }
    // Leaving the picture above its top row is a proper end; running out of data is not.
    return !cut && !cursor.InPicture();
}

}  // namespace quillon::bmp
