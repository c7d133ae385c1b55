#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace quillon {

Bitmap::Bitmap(int width, int height, Pixel fill) {
    SetSizeForOverwrite(width, height);
    std::fill_n(pixels_.get(), Count(), fill);
}

Bitmap::Bitmap(const Bitmap& other)
    : BitsPerPixel(other.BitsPerPixel),
      Transparent(other.Transparent),
      TransparentColor(other.TransparentColor) {
    SetSizeForOverwrite(other.width_, other.height_);
    if (Count() > 0) std::memcpy(pixels_.get(), other.pixels_.get(), Count() * sizeof(Pixel));
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    if (pixels_ == nullptr || Count() != other.Count()) {
        *this = Bitmap(other);
        return *this;
    }
    // As many pixels as before: the buffer takes the copy, without a fresh allocation whose
    // memory costs most where it is first written.
    width_ = other.width_;
    height_ = other.height_;
    BitsPerPixel = other.BitsPerPixel;
    Transparent = other.Transparent;
    TransparentColor = other.TransparentColor;
    std::memcpy(pixels_.get(), other.pixels_.get(), Count() * sizeof(Pixel));
    return *this;
}

void Bitmap::SetSize(int width, int height) {
    SetSizeForOverwrite(width, height);
    std::fill_n(pixels_.get(), Count(), Pixel{0});
}

void Bitmap::SetSizeForOverwrite(int width, int height) {
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // Two ints multiply to at most 2^62, which fits in 64 bits; whether it fits in memory
    // is for the allocator to say, but it must not wrap on the way there.
    const std::uint64_t count = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    if (count > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(Pixel)) {
        throw std::length_error("bitmap too large");
    }
    if (pixels_ != nullptr && count == Count()) {
        // The buffer already holds as many pixels.
        width_ = w;
        height_ = h;
        return;
    }
    // The new buffer is made before the old one goes, so a failure leaves the bitmap whole.
    std::unique_ptr<Pixel[]> pixels(count ? new Pixel[static_cast<std::size_t>(count)] : nullptr);
    pixels_ = std::move(pixels);
    width_ = w;
    height_ = h;
}

}  // namespace quillon
