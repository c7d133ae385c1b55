#pragma once
// The changes of a comparison made visible: the new scene faded, its changed pixels in a
// strong colour and every window with changed pixels framed.
#include "diff/SkinDiff.h"
#include "platform/Bitmap.h"

namespace quillon {

// Colour values of the marks: strong against the faded scene, neither of them fuchsia.
constexpr Color MarkColour = 0x0000FF;   // red
constexpr Color FrameColour = 0xFF6000;  // blue
constexpr int FrameWidth = 2;
// Between the pictures of the side-by-side sheet.
constexpr int SheetGap = 8;
constexpr Color SheetGapColour = 0x404040;

// The new scene with the changes marked; the scenes have the size of the comparison.
Bitmap DiffMarks(const Bitmap& oldScene, const Bitmap& newScene, const SkinDiff& diff);

// Old scene, new scene and marks next to each other, in that order.
Bitmap SideBySide(const Bitmap& oldScene, const Bitmap& newScene, const Bitmap& marks);

}  // namespace quillon
