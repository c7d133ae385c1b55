#include "platform/Draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quillon {

namespace {

constexpr Pixel ColorBits = 0xFFFFFF;

// A source rectangle placed on the target, clipped to both: Width by Height pixels from
// (SrcX, SrcY) go to (DstX, DstY).
struct Blit {
    int DstX, DstY, SrcX, SrcY, Width, Height;
};

Rect BoundsOf(const Bitmap& b) { return Rect{0, 0, b.Width(), b.Height()}; }

// The one clipping rule of every primitive: translate srcRect so that its top-left lands
// on (dstX, dstY), keep what lies inside both srcBounds and dstBounds, and say nothing is
// left when that is empty. Edges come from callers and may lie anywhere in the int range,
// so the arithmetic is done in 64 bits.
std::optional<Blit> ClipBlit(Rect dstBounds, int dstX, int dstY, Rect srcBounds, Rect srcRect) {
    using I = std::int64_t;
    const I dx = I{dstX} - srcRect.Left;
    const I dy = I{dstY} - srcRect.Top;
    const I left = std::max({I{srcRect.Left}, I{srcBounds.Left}, dstBounds.Left - dx});
    const I top = std::max({I{srcRect.Top}, I{srcBounds.Top}, dstBounds.Top - dy});
    const I right = std::min({I{srcRect.Right}, I{srcBounds.Right}, dstBounds.Right - dx});
    const I bottom = std::min({I{srcRect.Bottom}, I{srcBounds.Bottom}, dstBounds.Bottom - dy});
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return Blit{static_cast<int>(left + dx),    static_cast<int>(top + dy),
                static_cast<int>(left),         static_cast<int>(top),
                static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

// Row kernels. Each works in blocks of a fixed number of pixels: g++ -O2 vectorises a loop
// only when its trip count is known, and the block's inner loop is exactly that.
constexpr std::size_t Block = 16;

void FillRow(Pixel* __restrict out, std::size_t count, Pixel value) {
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            out[i + k] = value;
        }
    }
    for (; i < count; ++i) {
        out[i] = value;
    }
}

// The keyed draw is the one kernel that computes per pixel; where the machine has wider
// vectors it gets a clone of its own, picked when the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define QUILLON_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QUILLON_WIDE_VECTORS
#endif

// Every pixel whose colour bits are not the key. A select rather than a branch, so that it
// becomes vector compares and blends; a branch per pixel would mispredict at every edge of
// a shape. Both pixels are read first: clang keeps a target read inside the select as a
// branch.
QUILLON_WIDE_VECTORS void KeyRow(Pixel* __restrict dst, const Pixel* __restrict src,
                                 std::size_t count, Pixel key) {
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            const Pixel s = src[i + k];
            const Pixel d = dst[i + k];
            dst[i + k] = (s & ColorBits) == key ? d : s;
        }
    }
    // The tail as masks too: up to Block - 1 pixels of every row, and a compiler left to
    // itself branches here.
    for (; i < count; ++i) {
        const Pixel s = src[i];
        const Pixel keep = Pixel{0} - Pixel{(s & ColorBits) == key};
        dst[i] = (dst[i] & keep) | (s & ~keep);
    }
}

// How many pixels of a block are not the key. Skin pictures and text layers are mostly
// whole blocks of key or of picture, which the traced draws pass over or copy outright
// instead of reading the target to blend it.
inline std::size_t TakenInBlock(const Pixel* __restrict src, Pixel key) {
    std::size_t taken = 0;
    for (std::size_t k = 0; k < Block; ++k) {
        taken += (src[k] & ColorBits) != key;
    }
    return taken;
}

// The keyed draw that also writes tags: the source's tags or'ed with value where a pixel
// is taken. The same selects as KeyRow, so that both planes vectorise alike.
QUILLON_WIDE_VECTORS void KeyRowTagged(Pixel* __restrict dst, SourceTag* __restrict dstTags,
                                       const Pixel* __restrict src,
                                       const SourceTag* __restrict srcTags, std::size_t count,
                                       Pixel key, SourceTag value) {
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        const std::size_t taken = TakenInBlock(src + i, key);
        if (taken == 0) {
            continue;
        }
        if (taken == Block) {
            for (std::size_t k = 0; k < Block; ++k) {
                dst[i + k] = src[i + k];
                dstTags[i + k] = srcTags[i + k] | value;
            }
            continue;
        }
        for (std::size_t k = 0; k < Block; ++k) {
            // Masks rather than selects: with two targets the selects stay scalar.
            const Pixel s = src[i + k];
            const Pixel keep = Pixel{0} - Pixel{(s & ColorBits) == key};
            dst[i + k] = (dst[i + k] & keep) | (s & ~keep);
            dstTags[i + k] = (dstTags[i + k] & keep) | ((srcTags[i + k] | value) & ~keep);
        }
    }
    for (; i < count; ++i) {
        const Pixel s = src[i];
        const Pixel keep = Pixel{0} - Pixel{(s & ColorBits) == key};
        dst[i] = (dst[i] & keep) | (s & ~keep);
        dstTags[i] = (dstTags[i] & keep) | ((srcTags[i] | value) & ~keep);
    }
}

// The keyed draw that writes one tag wherever a pixel is taken.
QUILLON_WIDE_VECTORS void KeyRowTag(Pixel* __restrict dst, SourceTag* __restrict dstTags,
                                    const Pixel* __restrict src, std::size_t count, Pixel key,
                                    SourceTag tag) {
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        const std::size_t taken = TakenInBlock(src + i, key);
        if (taken == 0) {
            continue;
        }
        if (taken == Block) {
            for (std::size_t k = 0; k < Block; ++k) {
                dst[i + k] = src[i + k];
                dstTags[i + k] = tag;
            }
            continue;
        }
        for (std::size_t k = 0; k < Block; ++k) {
            const Pixel s = src[i + k];
            const Pixel keep = Pixel{0} - Pixel{(s & ColorBits) == key};
            dst[i + k] = (dst[i + k] & keep) | (s & ~keep);
            dstTags[i + k] = (dstTags[i + k] & keep) | (tag & ~keep);
        }
    }
    for (; i < count; ++i) {
        const Pixel s = src[i];
        const Pixel keep = Pixel{0} - Pixel{(s & ColorBits) == key};
        dst[i] = (dst[i] & keep) | (s & ~keep);
        dstTags[i] = (dstTags[i] & keep) | (tag & ~keep);
    }
}

void TagRow(SourceTag* __restrict out, const SourceTag* __restrict in, std::size_t count,
            SourceTag value) {
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            out[i + k] = in[i + k] | value;
        }
    }
    for (; i < count; ++i) {
        out[i] = in[i] | value;
    }
}

// Writes the tags of one copied row.
void CopyTags(SourceTag* out, std::size_t count, const TagSource& tags, int srcX, int srcY) {
    if (tags.Plane == nullptr) {
        FillRow(out, count, tags.Value);
    } else if (tags.Value == NoSource) {
        std::memmove(out, tags.Plane->Row(srcY) + srcX, count * sizeof(SourceTag));
    } else {
        TagRow(out, tags.Plane->Row(srcY) + srcX, count, tags.Value);
    }
}

// A traced draw needs a source plane that covers the source bitmap; one that does not is
// read as no plane, so that a stale plane never reads out of bounds.
TagSource Checked(TagSource tags, const Bitmap& src) {
    if (tags.Plane != nullptr &&
        (tags.Plane->Width() != src.Width() || tags.Plane->Height() != src.Height())) {
        tags.Plane = nullptr;
    }
    return tags;
}

bool Fits(const SourcePlane* plane, const Bitmap& b) {
    return plane != nullptr && plane->Width() == b.Width() && plane->Height() == b.Height();
}

// Each of the first whole source pixels F times.
template <int F>
void WidenBlocks(Pixel* __restrict out, const Pixel* __restrict src, std::size_t whole) {
    std::size_t i = 0;
    for (; i + Block <= whole; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            for (int f = 0; f < F; ++f) {
                out[(i + k) * F + f] = src[i + k];
            }
        }
    }
    for (; i < whole; ++i) {
        for (int f = 0; f < F; ++f) {
            out[i * F + f] = src[i];
        }
    }
}

// Writes count pixels: each of the source's pixels factor times, the last block cut short
// when count runs out first.
void WidenRow(Pixel* out, const Pixel* src, int count, int factor) {
    const int whole = count / factor;
    switch (factor) {  // the magnifier's factors
        case 2:
            WidenBlocks<2>(out, src, whole);
            break;
        case 4:
            WidenBlocks<4>(out, src, whole);
            break;
        case 6:
            WidenBlocks<6>(out, src, whole);
            break;
        case 8:
            WidenBlocks<8>(out, src, whole);
            break;
        default:
            for (int i = 0; i < whole; ++i) {
                FillRow(out + static_cast<std::size_t>(i) * factor, factor, src[i]);
            }
    }
    const int rest = count - whole * factor;
    if (rest > 0) {
        FillRow(out + static_cast<std::size_t>(whole) * factor, rest, src[whole]);
    }
}

}  // namespace

void FillRect(Bitmap& dst, Rect r, Pixel value) {
    // Clipped as a blit of the rectangle onto itself.
    const auto b = ClipBlit(BoundsOf(dst), r.Left, r.Top, r, r);
    if (!b) {
        return;
    }
    for (int y = 0; y < b->Height; ++y) {
        FillRow(dst.Row(b->DstY + y) + b->DstX, b->Width, value);
    }
}

void FillAll(Bitmap& dst, Pixel value) {
    if (dst.Empty()) {
        return;
    }
    FillRow(dst.Bits(), static_cast<std::size_t>(dst.Width()) * dst.Height(), value);
}

void CopyRect(Bitmap& dst, int dstX, int dstY, const Bitmap& src, Rect srcRect) {
    const auto b = ClipBlit(BoundsOf(dst), dstX, dstY, BoundsOf(src), srcRect);
    if (!b) {
        return;
    }
    // A copy within one bitmap may overlap: walk rows against the direction of the move
    // and let memmove handle the overlap inside a row.
    const bool upwards = &dst == &src && b->DstY > b->SrcY;
    const std::size_t bytes = static_cast<std::size_t>(b->Width) * sizeof(Pixel);
    for (int i = 0; i < b->Height; ++i) {
        const int y = upwards ? b->Height - 1 - i : i;
        std::memmove(dst.Row(b->DstY + y) + b->DstX, src.Row(b->SrcY + y) + b->SrcX, bytes);
    }
}

void DrawBitmap(Bitmap& dst, int x, int y, const Bitmap& src) {
    if (src.Transparent) {
        DrawKeyed(dst, x, y, src, ColorToPixel(src.TransparentColor));
    } else {
        CopyRect(dst, x, y, src, BoundsOf(src));
    }
}

void DrawKeyed(Bitmap& dst, int x, int y, const Bitmap& src, Pixel key) {
    if (&dst == &src) {
        // Rows of one bitmap may overlap; the row loop assumes they do not.
        const Bitmap copy = src;
        DrawKeyed(dst, x, y, copy, key);
        return;
    }
    const auto b = ClipBlit(BoundsOf(dst), x, y, BoundsOf(src), BoundsOf(src));
    if (!b) {
        return;
    }
    for (int i = 0; i < b->Height; ++i) {
        KeyRow(dst.Row(b->DstY + i) + b->DstX, src.Row(b->SrcY + i) + b->SrcX, b->Width,
               key & ColorBits);
    }
}

void FillRect(Bitmap& dst, SourcePlane* dstTags, Rect r, Pixel value, SourceTag tag) {
    if (!Fits(dstTags, dst)) {
        FillRect(dst, r, value);
        return;
    }
    const auto b = ClipBlit(BoundsOf(dst), r.Left, r.Top, r, r);
    if (!b) {
        return;
    }
    for (int y = 0; y < b->Height; ++y) {
        FillRow(dst.Row(b->DstY + y) + b->DstX, b->Width, value);
        FillRow(dstTags->Row(b->DstY + y) + b->DstX, b->Width, tag);
    }
}

void CopyRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
              Rect srcRect, TagSource tags) {
    if (!Fits(dstTags, dst)) {
        CopyRect(dst, dstX, dstY, src, srcRect);
        return;
    }
    if (&dst == &src || tags.Plane == dstTags) {
        // The traced draws copy between distinct bitmaps; a copy within one takes a detour.
        const Bitmap copy = src;
        const SourcePlane plane = tags.Plane ? *tags.Plane : SourcePlane{};
        CopyRect(dst, dstTags, dstX, dstY, copy, srcRect,
                 TagSource{tags.Plane ? &plane : nullptr, tags.Value});
        return;
    }
    tags = Checked(tags, src);
    const auto b = ClipBlit(BoundsOf(dst), dstX, dstY, BoundsOf(src), srcRect);
    if (!b) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(b->Width) * sizeof(Pixel);
    for (int y = 0; y < b->Height; ++y) {
        std::memcpy(dst.Row(b->DstY + y) + b->DstX, src.Row(b->SrcY + y) + b->SrcX, bytes);
        CopyTags(dstTags->Row(b->DstY + y) + b->DstX, b->Width, tags, b->SrcX, b->SrcY + y);
    }
}

void DrawBitmap(Bitmap& dst, SourcePlane* dstTags, int x, int y, const Bitmap& src,
                TagSource tags) {
    if (src.Transparent) {
        DrawKeyed(dst, dstTags, x, y, src, ColorToPixel(src.TransparentColor), tags);
    } else {
        CopyRect(dst, dstTags, x, y, src, BoundsOf(src), tags);
    }
}

void DrawKeyed(Bitmap& dst, SourcePlane* dstTags, int x, int y, const Bitmap& src, Pixel key,
               TagSource tags) {
    DrawKeyedRect(dst, dstTags, x, y, src, BoundsOf(src), key, tags);
}

void DrawBitmapRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
                    Rect srcRect, TagSource tags) {
    if (src.Transparent) {
        DrawKeyedRect(dst, dstTags, dstX, dstY, src, srcRect, ColorToPixel(src.TransparentColor),
                      tags);
    } else {
        CopyRect(dst, dstTags, dstX, dstY, src, srcRect, tags);
    }
}

void DrawKeyedRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
                   Rect srcRect, Pixel key, TagSource tags) {
    if (&dst == &src || (dstTags != nullptr && tags.Plane == dstTags)) {
        const Bitmap copy = src;
        const SourcePlane plane = tags.Plane ? *tags.Plane : SourcePlane{};
        DrawKeyedRect(dst, dstTags, dstX, dstY, copy, srcRect, key,
                      TagSource{tags.Plane ? &plane : nullptr, tags.Value});
        return;
    }
    const bool traced = Fits(dstTags, dst);
    if (traced) {
        tags = Checked(tags, src);
    }
    const auto b = ClipBlit(BoundsOf(dst), dstX, dstY, BoundsOf(src), srcRect);
    if (!b) {
        return;
    }
    if (!traced) {
        for (int i = 0; i < b->Height; ++i) {
            KeyRow(dst.Row(b->DstY + i) + b->DstX, src.Row(b->SrcY + i) + b->SrcX, b->Width,
                   key & ColorBits);
        }
        return;
    }
    for (int i = 0; i < b->Height; ++i) {
        Pixel* out = dst.Row(b->DstY + i) + b->DstX;
        SourceTag* outTags = dstTags->Row(b->DstY + i) + b->DstX;
        const Pixel* in = src.Row(b->SrcY + i) + b->SrcX;
        if (tags.Plane != nullptr) {
            KeyRowTagged(out, outTags, in, tags.Plane->Row(b->SrcY + i) + b->SrcX, b->Width,
                         key & ColorBits, tags.Value);
        } else {
            KeyRowTag(out, outTags, in, b->Width, key & ColorBits, tags.Value);
        }
    }
}

void StretchCopy(Bitmap& dst, const Bitmap& src, Rect srcRect, int factor, Pixel outside) {
    if (factor < 1 || srcRect.Empty() || dst.Empty()) {
        return;
    }
    if (&dst == &src) {
        const Bitmap copy = src;
        StretchCopy(dst, copy, srcRect, factor, outside);
        return;
    }
    // The enlarged rectangle at (0, 0), cut to the target.
    using I = std::int64_t;
    const I srcWidth = I{srcRect.Right} - srcRect.Left;
    const I srcHeight = I{srcRect.Bottom} - srcRect.Top;
    const int width = static_cast<int>(std::min<I>(srcWidth * factor, dst.Width()));
    const int height = static_cast<int>(std::min<I>(srcHeight * factor, dst.Height()));
    // The source pixels those cover, and which of them the source really has: a blit of
    // columns and rows onto an unscaled grid.
    const int columns = (width - 1) / factor + 1;
    const int rows = (height - 1) / factor + 1;
    const Rect grid{0, 0, columns, rows};
    const auto inside =
        ClipBlit(grid, 0, 0, BoundsOf(src),
                 Rect{srcRect.Left, srcRect.Top, srcRect.Left + columns, srcRect.Top + rows});
    // Before the inside columns, the inside columns, after them; in target pixels.
    const int insideLeft = inside ? inside->DstX : columns;
    const int insideRight = inside ? inside->DstX + inside->Width : columns;
    const int leadPixels = static_cast<int>(std::min<I>(I{insideLeft} * factor, width));
    const int bodyPixels =
        static_cast<int>(std::min<I>(I{insideRight} * factor, width)) - leadPixels;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Pixel);

    for (int row = 0; row < rows; ++row) {
        const int top = row * factor;  // below height, so no overflow
        const int repeat = std::min(factor, height - top);
        Pixel* out = dst.Row(top);
        const bool sourceRow = inside && row >= inside->DstY && row < inside->DstY + inside->Height;
        if (sourceRow) {
            const Pixel* in = src.Row(inside->SrcY + (row - inside->DstY)) + inside->SrcX;
            FillRow(out, leadPixels, outside);
            WidenRow(out + leadPixels, in, bodyPixels, factor);
            FillRow(out + leadPixels + bodyPixels, width - leadPixels - bodyPixels, outside);
        } else {
            FillRow(out, width, outside);
        }
        // The first row of the block is built; the others are byte copies of it.
        for (int k = 1; k < repeat; ++k) {
            std::memcpy(dst.Row(top + k), out, rowBytes);
        }
    }
}

}  // namespace quillon
