#pragma once
// Where a window of a front end (the zoom window, the check report) goes on the screen, so
// that it hides as little of the skin as it can.
#include <vector>

#include "definition/SkinModel.h"
#include "platform/Bitmap.h"

namespace quillon {

// The frame of a window of width by height placed for the main window's frame `main`
// within the screen's free area `room`, all in screen pixels with frames:
// - beside the main window, to its right or else to its left, its top level with the main
//   window's top as far as the screen allows;
// - where neither side has the width but one has at least minWidth, on the wider side,
//   as wide as that side's room;
// - otherwise where it covers least of `keepClear` (the scene's windows on the screen),
//   then least of the main window, then nearest to the right of the main window.
// A window larger than the room is made as large as the room.
Rect PlaceBeside(const Rect& main, int width, int height, int minWidth, const Rect& room,
                 const std::vector<Rect>& keepClear);

// The shown windows of the scene, moved by (left, top): where the scene's top left corner
// stands on the screen.
std::vector<Rect> ShownWindows(const SkinModel& model, int left, int top);

}  // namespace quillon
