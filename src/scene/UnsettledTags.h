#pragma once
// Scene tags left unwritten for speed. Drawing a window on the scene again and again (hover
// feedback, drag steps) writes its pixels alone; until the tags are settled, the tag of a
// scene pixel there is found when asked, from the window's plane and what lies under it.
#include <cstddef>

#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "scene/Provenance.h"

namespace quillon {

// Within Area the scene shows window Window's bitmap in its place, over Under: the tags of
// what lies beneath it, or null where the scene's own plane still holds them.
struct UnsettledTags {
    Rect Area;
    int Window = -1;
    const SourcePlane* Under = nullptr;
};

// The scene tag at (x, y) as the unsettled drawing left it; false where the scene's plane
// holds it.
bool UnsettledTagAt(const SkinModel& model, const Provenance& sources,
                    const UnsettledTags& unsettled, int x, int y, SourceTag& tag);

}  // namespace quillon
