/*
 * Draws the difference of two scenes as a faded copy of one of them, with a frame around each box
 * listed in the SkinDiff and the differing pixels in one colour on top. The boxes come ready made,
 * while the pixels are compared again here. SideBySide lays that picture next to the two scenes on
 * one sheet.
 */
#include "diff/DiffMarks.h"

#include <algorithm>

#include "platform/Draw.h"
#include "scene/SceneMath.h"

namespace quillon {

namespace {

// Unchanged pixels keep their picture but recede to a light grey.
Pixel Faded(Pixel p) {
    // The mask drops the bits that the shift moves in from the neighbouring channel, leaving 0 to
    // 63 in each. Adding 0xA0 gives 160 to 223, so no channel carries into the next: 0xFF8000
    // becomes 0x3F2000 and then 0xDFC0A0.
    const Pixel channels = (p >> 2) & 0x3F3F3F;
    return channels + 0xA0A0A0;
}

void Fill(Bitmap& b, Rect r, Pixel p) {
    // A frame around a box at the scene's edge reaches past the bitmap, so the rectangle is
    // clipped before rows are written directly.
    r = Intersect(r, {0, 0, b.Width(), b.Height()});
    for (int y = r.Top; y < r.Bottom; ++y) std::fill(b.Row(y) + r.Left, b.Row(y) + r.Right, p);
}

// A frame just outside the box, so that it covers none of the changes it surrounds.
void Frame(Bitmap& b, const Rect& box) {
    const Pixel p = ColorToPixel(FrameColour);
    const Rect outer{box.Left - FrameWidth, box.Top - FrameWidth, box.Right + FrameWidth,
                     box.Bottom + FrameWidth};
    // The strips above and below take the full outer width and with it the corners; the two at the
    // sides span only the box's height.
    Fill(b, {outer.Left, outer.Top, outer.Right, box.Top}, p);
    Fill(b, {outer.Left, box.Bottom, outer.Right, outer.Bottom}, p);
    Fill(b, {outer.Left, box.Top, box.Left, box.Bottom}, p);
    Fill(b, {box.Right, box.Top, outer.Right, box.Bottom}, p);
}

}  // namespace

Bitmap DiffMarks(const Bitmap& oldScene, const Bitmap& newScene, const SkinDiff& diff) {
    // Scenes of different sizes are compared over their common top left area: 800 by 600 against
    // 640 by 700 gives marks of 640 by 600.
    const int width = std::min(newScene.Width(), oldScene.Width());
    const int height = std::min(newScene.Height(), oldScene.Height());
    Bitmap marks(width, height);
    for (int y = 0; y < height; ++y) {
        const Pixel* now = newScene.Row(y);
        Pixel* out = marks.Row(y);
        for (int x = 0; x < width; ++x) out[x] = Faded(now[x]);
    }
    for (const WindowDiff& window : diff.Windows) Frame(marks, window.Box);
    // The marks are drawn after all the frames, so that one window's frame cannot hide a change in
    // a window beside it.
    const Pixel mark = ColorToPixel(MarkColour);
    for (int y = 0; y < height; ++y) {
        const Pixel* before = oldScene.Row(y);
        const Pixel* now = newScene.Row(y);
        Pixel* out = marks.Row(y);
        for (int x = 0; x < width; ++x) {
            if (PixelsDiffer(before[x], now[x])) out[x] = mark;
        }
    }
    return marks;
}

Bitmap SideBySide(const Bitmap& oldScene, const Bitmap& newScene, const Bitmap& marks) {
    // Three pictures have two gaps between them. The sheet starts out in the gap colour, which
    // also stays visible below a picture shorter than the tallest.
    const int width = oldScene.Width() + newScene.Width() + marks.Width() + 2 * SheetGap;
    const int height = std::max({oldScene.Height(), newScene.Height(), marks.Height()});
    Bitmap sheet(width, height, ColorToPixel(SheetGapColour));
    int left = 0;
    for (const Bitmap* picture : {&oldScene, &newScene, &marks}) {
        CopyRect(sheet, left, 0, *picture, {0, 0, picture->Width(), picture->Height()});
        left += picture->Width() + SheetGap;
    }
    return sheet;
}

}  // namespace quillon
