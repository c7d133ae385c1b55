#pragma once
// Where the scene's pixels came from, kept beside the scene while it is drawn. Each window
// bitmap has a plane of part tags (which part, and which of its pictures, wrote the pixel);
// the scene's plane holds scene tags: the window in the high bits over the part tag, 0 for
// the backdrop. A tag says no more than that: the query works out files and picture pixels
// from the definitions, so drawing pays for one more word per pixel written and no more.
#include <cstddef>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/SourcePlane.h"

namespace quillon {

// Which picture of a part wrote a pixel; Drawn for parts that show no picture (colour
// fills and text).
enum class PictureSlot { Image = 0, Hover = 1, Pressed = 2, Drawn = 3 };

// Tags are 32 bits: 12 for the window (its index + 1), 18 for the part (its index + 1) and
// 2 for the slot. Windows and parts beyond those ranges are kept as unknown.
constexpr int WindowTagShift = 20;
constexpr int MaxTaggedWindows = (1 << (32 - WindowTagShift)) - 2;
constexpr int MaxTaggedParts = (1 << (WindowTagShift - 2)) - 1;
constexpr SourceTag UnknownWindowTag = SourceTag{0xFFF} << WindowTagShift;

SourceTag PartTag(std::size_t part, PictureSlot slot);
SourceTag WindowTag(std::size_t window);

// A scene tag taken apart; Window is -1 for the backdrop and Part -1 where no part drew.
struct SceneTagParts {
    bool Known = true;  // false for a window beyond the tagged range
    int Window = -1;
    int Part = -1;
    PictureSlot Slot = PictureSlot::Image;
};
SceneTagParts SplitSceneTag(SourceTag tag);

struct Provenance {
    // Off, nothing is written and the planes go stale; turning it on again takes effect
    // from the next full redraw.
    bool On = true;
    SourcePlane Scene;
    std::vector<SourcePlane> Windows;
    // The planes of the compositor's working bitmaps.
    SourcePlane Snapshot;
    SourcePlane Layer;

    // The scene's plane when it is kept and has the scene's size, else null.
    SourcePlane* SceneTags(const Bitmap& scene);
    // Window w's plane, given the size of its bitmap b (a new size starts it afresh); null
    // when off.
    SourcePlane* WindowTags(std::size_t w, const Bitmap& b);
    // Window w's plane as it is, or null.
    const SourcePlane* WindowTags(std::size_t w) const;
    // A working bitmap's plane at that bitmap's size, or null when off.
    SourcePlane* WorkTags(SourcePlane& plane, const Bitmap& b);
};

}  // namespace quillon
