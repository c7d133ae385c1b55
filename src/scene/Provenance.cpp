/*
 * Packs the origin of a pixel into one tag, takes such tags apart, and hands out the planes that
 * store them. The non-const plane getters return null while provenance is off, which callers take
 * as drawing untraced.
 */
#include "scene/Provenance.h"

namespace quillon {

// The index is stored plus one, so 0 stays free for no part: part 4 pressed gives 5 * 4 + 2 = 22.
SourceTag PartTag(std::size_t part, PictureSlot slot) {
    if (part >= static_cast<std::size_t>(MaxTaggedParts)) return NoSource;
    return static_cast<SourceTag>(((part + 1) << 2) | static_cast<unsigned>(slot));
}

SourceTag WindowTag(std::size_t window) {
    if (window >= static_cast<std::size_t>(MaxTaggedWindows)) return UnknownWindowTag;
    return static_cast<SourceTag>(window + 1) << WindowTagShift;
}

// Undoes both packings: 0x300016 gives window 2, part 4, Pressed.
SceneTagParts SplitSceneTag(SourceTag tag) {
    SceneTagParts parts;
    const SourceTag window = tag >> WindowTagShift;
    if (window == (UnknownWindowTag >> WindowTagShift)) {
        parts.Known = false;
        return parts;
    }
    parts.Window = static_cast<int>(window) - 1;
    const SourceTag part = tag & ((SourceTag{1} << WindowTagShift) - 1);
    parts.Part = static_cast<int>(part >> 2) - 1;
    parts.Slot = static_cast<PictureSlot>(part & 3);
    return parts;
}

SourcePlane* Provenance::SceneTags(const Bitmap& scene) {
    if (!On || Scene.Width() != scene.Width() || Scene.Height() != scene.Height()) {
        return nullptr;
    }
    return &Scene;
}

SourcePlane* Provenance::WindowTags(std::size_t w, const Bitmap& b) {
    if (!On) return nullptr;
    // Growth may move the planes, so pointers from earlier calls can dangle.
    if (Windows.size() <= w) Windows.resize(w + 1);
    return WorkTags(Windows[w], b);
}

// Ignores On, so the plane may be stale or of another size.
const SourcePlane* Provenance::WindowTags(std::size_t w) const {
    return w < Windows.size() ? &Windows[w] : nullptr;
}

SourcePlane* Provenance::WorkTags(SourcePlane& plane, const Bitmap& b) {
    if (!On) return nullptr;
    // An unchanged size keeps the old tags.
    if (plane.Width() != b.Width() || plane.Height() != b.Height()) {
        plane.SetSize(b.Width(), b.Height());
    }
    return &plane;
}

}  // namespace quillon
