#include "scene/Magnifier.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/Draw.h"

namespace quillon {

namespace {

using Wide = std::int64_t;

int Narrow(Wide value) {
    return static_cast<int>(
        std::clamp<Wide>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The side of the view, the start of its source along one axis. Wide arithmetic: a
// stored factor may be anything up to the largest int.
struct Axis {
    Wide Size, Start, Source;
};

Axis Place(Wide mouse, Wide image, Wide scene, Wide z) {
    Axis a;
    a.Size = std::max<Wide>(image, 0);
    if (a.Size % z != 0) a.Size += z - a.Size % z;
    a.Source = a.Size / z;
    a.Start = mouse - (a.Size / 2) / z;
    if (a.Start < 0) a.Start = 0;
    // Pushed back inside at the far edge; a scene smaller than the source leaves the
    // start negative on purpose, and what lies before the scene shows as outside.
    if (a.Start + a.Source > scene) a.Start = scene - a.Source;
    return a;
}

}  // namespace

MagnifierView MagnifierSource(int x, int y, int imageWidth, int imageHeight, int sceneWidth,
                              int sceneHeight, int factor) {
    const Wide z = std::max(factor, 1);
    const Axis h = Place(x, imageWidth, std::max(sceneWidth, 0), z);
    const Axis v = Place(y, imageHeight, std::max(sceneHeight, 0), z);
    MagnifierView view;
    view.Factor = static_cast<int>(z);
    view.Width = Narrow(h.Size);
    view.Height = Narrow(v.Size);
    view.SourceWidth = Narrow(h.Source);
    view.SourceHeight = Narrow(v.Source);
    view.Left = Narrow(h.Start);
    view.Top = Narrow(v.Start);
    return view;
}

MagnifierView Magnify(Bitmap& view, const Bitmap& scene, int x, int y, int factor) {
    const MagnifierView source =
        MagnifierSource(x, y, view.Width(), view.Height(), scene.Width(), scene.Height(), factor);
    StretchCopy(view, scene, source.Source(), source.Factor, ColorToPixel(clBlack));
    return source;
}

}  // namespace quillon
