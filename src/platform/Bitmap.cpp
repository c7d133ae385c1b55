#include "platform/Bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace quillon {

namespace {

#if defined(MAP_POPULATE) && !defined(__EMSCRIPTEN__)
#define QUILLON_MAPPED_PIXELS 1
// Fresh memory costs most where it is first touched, a fault for every page; the pages of
// a scene-sized buffer are all made at once when it is mapped, which costs much less. Far
// larger buffers are left to fault as they are written.
constexpr std::size_t MappedBytes = std::size_t{1} << 20;
constexpr std::size_t MaxMappedBytes = std::size_t{64} << 20;
bool IsMapped(std::size_t bytes) { return bytes >= MappedBytes && bytes <= MaxMappedBytes; }
#else
bool IsMapped(std::size_t) { return false; }
#endif

Pixel* Allocate(std::size_t bytes) {
#if defined(QUILLON_MAPPED_PIXELS)
    if (IsMapped(bytes)) {
        void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        return static_cast<Pixel*>(pages);
    }
#endif
    return new Pixel[bytes / sizeof(Pixel)];
}

}  // namespace

void Bitmap::FreePixels::operator()(Pixel* pixels) const {
#if defined(QUILLON_MAPPED_PIXELS)
    if (Bytes > 0) {
        ::munmap(pixels, Bytes);
        return;
    }
#endif
    delete[] pixels;
}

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
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(Pixel);
    std::unique_ptr<Pixel[], FreePixels> pixels(count ? Allocate(bytes) : nullptr,
                                                FreePixels(IsMapped(bytes) ? bytes : 0));
    pixels_ = std::move(pixels);
    width_ = w;
    height_ = h;
}

}  // namespace quillon
