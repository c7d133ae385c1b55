#pragma once
// Rectangle arithmetic of the compositor. Positions and sizes come from the definition and
// from dragging and may lie anywhere in the int range, so sums saturate instead of wrapping.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "definition/Model.h"
#include "platform/Bitmap.h"

namespace quillon {

constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

constexpr Rect Intersect(Rect a, Rect b) {
    return Rect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
}

// The window's place on the scene.
inline Rect WindowRect(const vWindow& w) {
    return Rect{w.Left, w.Top, SaturatingAdd(w.Left, w.Width), SaturatingAdd(w.Top, w.Height)};
}

}  // namespace quillon
