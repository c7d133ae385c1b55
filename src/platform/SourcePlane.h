#pragma once
// Where each pixel of a bitmap came from: one 32-bit tag per pixel, laid out as the
// bitmap's pixels. What a tag means is up to the owner; 0 is "nothing recorded".
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

using SourceTag = std::uint32_t;
constexpr SourceTag NoSource = 0;

class SourcePlane {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // New size, negative sides counting as 0; every tag is NoSource afterwards.
    void SetSize(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        tags_.assign(static_cast<std::size_t>(width_) * height_, NoSource);
    }
    SourceTag* Row(int y) { return tags_.data() + static_cast<std::size_t>(y) * width_; }
    const SourceTag* Row(int y) const {
        return tags_.data() + static_cast<std::size_t>(y) * width_;
    }
    SourceTag At(int x, int y) const { return Row(y)[x]; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<SourceTag> tags_;
};

// What a traced draw writes into the target's plane where it writes a pixel: the source's
// own tags when Plane is given, each combined (or) with Value; Value alone otherwise.
struct TagSource {
    const SourcePlane* Plane = nullptr;
    SourceTag Value = NoSource;
};

}  // namespace quillon
