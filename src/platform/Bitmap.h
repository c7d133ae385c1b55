#pragma once
// Our bitmap: a contiguous buffer of 32-bit pixels, rows top to bottom, each pixel a word
// with blue in the low byte, green in the second and red in the third.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quillon {

using Pixel = std::uint32_t;

// A colour value has red in the low byte, green in the second, blue in the third.
using Color = std::uint32_t;
constexpr Color clFuchsia = 0xFF00FF;
constexpr Color clBlack = 0x000000;

// Colour values and pixel words differ in the order of red and blue.
constexpr Pixel ColorToPixel(Color c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Color PixelToColor(Pixel p) { return ColorToPixel(p & 0xFFFFFF); }

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool Empty() const { return Right <= Left || Bottom <= Top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
constexpr Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // New size, negative sides counting as 0; every pixel is 0 afterwards.
    void SetSize(int width, int height);
    // New size with content left undefined, for a caller that writes every pixel next
    // (decoders): it spares a pass over the memory.
    void SetSizeForOverwrite(int width, int height);

    Pixel* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
    const Pixel* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
    Pixel* Bits() { return pixels_.get(); }
    const Pixel* Bits() const { return pixels_.get(); }
    Pixel At(int x, int y) const { return Row(y)[x]; }

    // Bits per pixel of the picture as it was loaded (the file's depth); 32 for bitmaps
    // made by the program.
    int BitsPerPixel = 32;
    // Drawn see-through: pixels whose low 24 bits equal TransparentColor (a colour value)
    // are left out.
    bool Transparent = false;
    Color TransparentColor = clFuchsia;

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t Count() const { return static_cast<std::size_t>(width_) * height_; }
    // Frees a buffer as it was got: large ones are mapped pages of their own.
    struct FreePixels {
        FreePixels() noexcept {}
        explicit FreePixels(std::size_t bytes) noexcept : Bytes(bytes) {}
        void operator()(Pixel* pixels) const;
        std::size_t Bytes = 0;
    };
    std::unique_ptr<Pixel[], FreePixels> pixels_;
};

}  // namespace quillon
