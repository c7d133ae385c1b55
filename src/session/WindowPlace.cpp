/*
 * Picks a frame for a second window by plain rectangle arithmetic and keeps nothing between calls.
 * The room beside the main window is tried first; only when both sides are too narrow does a
 * search score candidate corners by what they would cover. The frames to keep clear matter to that
 * search alone, and must be in the same screen coordinates as the main window and the room.
 */
#include "session/WindowPlace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace quillon {

namespace {

// Both sides are tested before multiplying, since two negative ones would give a positive area.
// Frames that only touch overlap by 0.
std::int64_t Overlap(const Rect& a, const Rect& b) {
    const std::int64_t w = std::int64_t{std::min(a.Right, b.Right)} - std::max(a.Left, b.Left);
    const std::int64_t h = std::int64_t{std::min(a.Bottom, b.Bottom)} - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

Rect At(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

// The place among the edges of the room, the main window and the windows to keep clear
// that covers least of them: a place that covers least always has such edges.
Rect LeastCovering(const Rect& main, int width, int height, const Rect& room,
                   const std::vector<Rect>& keepClear) {
    // std::clamp needs its low bound not above its high one, so the size must fit the room;
    // PlaceBeside cuts it down first.
    auto clampLeft = [&](int left) { return std::clamp(left, room.Left, room.Right - width); };
    auto clampTop = [&](int top) { return std::clamp(top, room.Top, room.Bottom - height); };
    std::vector<int> lefts{room.Left, room.Right - width, main.Left, main.Right - width,
                           main.Right};
    std::vector<int> tops{room.Top, room.Bottom - height, main.Top, main.Bottom - height,
                          main.Bottom};
    // Of a skin with very many windows, the edges of the largest are enough; every window
    // still counts in what a place covers.
    constexpr std::size_t kEdgeWindows = 32;
    std::vector<Rect> largest = keepClear;
    // Ranked by the area inside the room, so a huge window mostly off the screen does not crowd
    // out visible ones.
    const auto area = [&](const Rect& r) { return Overlap(r, room); };
    const std::size_t edgeWindows = std::min(largest.size(), kEdgeWindows);
    std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(edgeWindows),
                      largest.end(),
                      [&](const Rect& a, const Rect& b) { return area(a) > area(b); });
    for (std::size_t i = 0; i < edgeWindows; ++i) {
        const Rect& r = largest[i];
        lefts.insert(lefts.end(), {r.Right, r.Left - width});
        tops.insert(tops.end(), {r.Bottom, r.Top - height});
    }
    const int preferredLeft = clampLeft(main.Right - width);
    const int preferredTop = clampTop(main.Top);
    using Score = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    Rect best = At(preferredLeft, preferredTop, width, height);
    Score bestScore{INT64_MAX, INT64_MAX, INT64_MAX};
    for (int l : lefts) {
        for (int t : tops) {
            const Rect place = At(clampLeft(l), clampTop(t), width, height);
            std::int64_t covered = 0;
            // Where windows overlap one another, the shared area counts once for each.
            for (const Rect& r : keepClear) covered += Overlap(place, r);
            const std::int64_t distance = std::llabs(std::int64_t{place.Left} - preferredLeft) +
                                          std::llabs(std::int64_t{place.Top} - preferredTop);
            const Score score{covered, Overlap(place, main), distance};
            // Tuples compare left to right, so distance only settles equal coverage. On a full tie
            // the earlier candidate stays.
            if (score < bestScore) {
                bestScore = score;
                best = place;
            }
        }
    }
    return best;
}

}  // namespace

Rect PlaceBeside(const Rect& main, int width, int height, int minWidth, const Rect& room,
                 const std::vector<Rect>& keepClear) {
    width = std::clamp(width, 0, std::max(room.Width(), 0));
    height = std::clamp(height, 0, std::max(room.Height(), 0));
    const int top = std::clamp(main.Top, room.Top, room.Bottom - height);
    // With a room from 0 to 1920 and a main window from 300 to 1500, the right has 420 and the
    // left 300. A width of 500 with minWidth 350 gives a frame 420 wide on the right; minWidth 450
    // leads to the search.
    const int rightRoom = room.Right - std::max(main.Right, room.Left);
    const int leftRoom = std::min(main.Left, room.Right) - room.Left;
    if (rightRoom >= width) return At(main.Right, top, width, height);
    if (leftRoom >= width) return At(main.Left - width, top, width, height);
    if (std::max(rightRoom, leftRoom) >= std::max(minWidth, 1)) {
        if (rightRoom >= leftRoom) return At(room.Right - rightRoom, top, rightRoom, height);
        return At(room.Left, top, leftRoom, height);
    }
    return LeastCovering(main, width, height, room, keepClear);
}

std::vector<Rect> ShownWindows(const SkinModel& model, int left, int top) {
    // A stored place may be anywhere in the int range; no screen reaches this far.
    static constexpr long long kFar = 1 << 24;
    auto onScreen = [](long long v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    std::vector<Rect> shown;
    for (const vWindow& w : model.WindowList) {
        if (!w.Visible || w.Width <= 0 || w.Height <= 0) continue;
        const long long x = static_cast<long long>(left) + w.Left;
        const long long y = static_cast<long long>(top) + w.Top;
        // Each edge is limited by itself after the 64-bit sum, so a window wholly beyond the limit
        // shrinks to no area and covers nothing.
        shown.push_back(
            Rect{onScreen(x), onScreen(y), onScreen(x + w.Width), onScreen(y + w.Height)});
    }
    return shown;
}

}  // namespace quillon
