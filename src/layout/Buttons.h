#pragma once
// Which parts are buttons, and what a button shows when pressed: one rule for the pointer
// and for every front end that shows buttons.
#include "definition/Model.h"
#include "scene/Compositor.h"

namespace quillon {

// A part answers the pointer when it has a hover or a pressed picture and its mode is one
// the pointer reaches: modes 0 to 3, and 4, the mascot's, while the mascot is shown.
inline bool IsButton(const Data& part) {
    return part.Mode <= 4 && (part.Param1 != NONFILE || part.Param2 != NONFILE);
}

// A part of the mascot: shown, and so a button, only with the mascot.
inline bool IsMascotPart(const Data& part) { return part.Mode == 4; }

// Pressed, a button shows its pressed picture, or its hover picture when it has none.
inline PartState PressedState(const Data& part) {
    return part.Param2 != NONFILE ? StatePressed : StateHover;
}

}  // namespace quillon
