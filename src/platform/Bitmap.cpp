#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace quillon {

Bitmap::Bitmap(int width, int height, Pixel fill) {
    SetSize(width, height);
    std::fill(pixels_.begin(), pixels_.end(), fill);
}

void Bitmap::SetSize(int width, int height) {
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // Two ints multiply to at most 2^62, which fits in 64 bits; whether it fits in memory
    // is for the vector to say, but it must not wrap on the way there.
    const std::uint64_t count = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    if (count > pixels_.max_size()) {
        throw std::length_error("bitmap too large");
    }
    pixels_.assign(static_cast<std::size_t>(count), 0);
    width_ = w;
    height_ = h;
}

}  // namespace quillon
