#pragma once
// The magnifier's view: which part of the scene a view of a given size shows around a
// point, at a whole-number enlargement.
#include "platform/Bitmap.h"

namespace quillon {

struct MagnifierView {
    // Top-left corner of the source in scene coordinates; negative where the scene is
    // smaller than the source.
    int Left = 0;
    int Top = 0;
    // The source's size: Width / factor by Height / factor.
    int SourceWidth = 0;
    int SourceHeight = 0;
    // The view's size: the image's size rounded up to whole multiples of the factor, so
    // that every scene pixel becomes an exact block.
    int Width = 0;
    int Height = 0;
    int Factor = 1;

    Rect Source() const { return {Left, Top, Left + SourceWidth, Top + SourceHeight}; }
};

// The view of an image of imageWidth by imageHeight centred on the scene point (x, y)
// where the scene allows it, and pushed inwards at the scene's right and bottom edges.
// A factor below 1 counts as 1. Negative sizes count as 0.
MagnifierView MagnifierSource(int x, int y, int imageWidth, int imageHeight, int sceneWidth,
                              int sceneHeight, int factor);

// What the zoom window shows: the view of an image of the view's size around (x, y), drawn
// into view, black where the source lies outside the scene.
MagnifierView Magnify(Bitmap& view, const Bitmap& scene, int x, int y, int factor);

}  // namespace quillon
