#pragma once
// A button's pictures as its window shows them, for a sheet of every button's states.
#include <vector>

#include "layout/Pointer.h"
#include "platform/Bitmap.h"

namespace quillon {

struct ButtonStates {
    int Window = NoWindow;
    int Part = NoPart;
    // The part's place on its window bitmap with a small margin, cropped to the bitmap.
    Rect Crop;
    // Normal, hover, pressed: the window bitmap cut at Crop in each state.
    std::vector<Bitmap> States;
};

}  // namespace quillon
