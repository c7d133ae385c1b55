/*
 * Finds the tag of a scene pixel while the scene's plane lags behind the pixels. The window's own
 * bitmap is asked first; where it shows nothing, the tags under it answer. A false result sends
 * the caller to the scene's plane.
 */
#include "scene/UnsettledTags.h"

#include <cstdint>

namespace quillon {

namespace {

bool Holds(const Rect& r, int x, int y) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

// The tag window w's bitmap puts at scene point (x, y); false where the bitmap does not
// reach or shows its key colour there.
bool WindowTagAt(const SkinModel& model, const Provenance& sources, std::size_t w, int x, int y,
                 SourceTag& tag) {
    if (w >= model.WindowList.size() || w >= model.WindowBitmaps.size() ||
        !model.WindowBitmaps[w]) {
        return false;
    }
    const vWindow& window = model.WindowList[w];
    const Bitmap& b = *model.WindowBitmaps[w];
    // Widened before subtracting, since a far negative Left would overflow int.
    const std::int64_t lx = std::int64_t{x} - window.Left;
    const std::int64_t ly = std::int64_t{y} - window.Top;
    if (lx < 0 || ly < 0 || lx >= b.Width() || ly >= b.Height()) return false;
    const int bx = static_cast<int>(lx), by = static_cast<int>(ly);
    if (b.Transparent && PixelToColor(b.At(bx, by)) == b.TransparentColor) return false;
    const SourcePlane* plane = sources.WindowTags(w);
    // A plane of another size doesn't match the bitmap's coordinates, so the tag then names the
    // window without a part.
    const bool fits = plane && plane->Width() == b.Width() && plane->Height() == b.Height();
    tag = (fits ? plane->At(bx, by) : NoSource) | WindowTag(w);
    return true;
}

}  // namespace

bool UnsettledTagAt(const SkinModel& model, const Provenance& sources,
                    const UnsettledTags& unsettled, int x, int y, SourceTag& tag) {
    if (unsettled.Window < 0 || !Holds(unsettled.Area, x, y)) return false;
    if (WindowTagAt(model, sources, static_cast<std::size_t>(unsettled.Window), x, y, tag)) {
        return true;
    }
    if (unsettled.Under == nullptr) return false;
    const SourcePlane& under = *unsettled.Under;
    // Area may reach past Under's right or bottom edge; points there get NoSource, still with a
    // true result.
    tag = x < under.Width() && y < under.Height() ? under.At(x, y) : NoSource;
    return true;
}

}  // namespace quillon
