#pragma once
// Which parts are buttons: one rule for the pointer's feedback, the button sheet and the
// file check.
#include "definition/Model.h"

namespace quillon {

// A part that puts a picture of its own into its window (modes 0 to 4) and answers the
// pointer: it has a hover picture, or something to show pressed (a pressed picture, or a
// snapshot point, which shows the hover picture).
constexpr bool IsButton(const Data& part) {
    return part.Mode >= 0 && part.Mode <= 4 && (part.Param1 != NONFILE || part.Param2 != NONFILE);
}

// Mode 4 parts belong to the mascot and are drawn only while it is on.
constexpr bool IsMascotPart(const Data& part) { return part.Mode == 4; }

}  // namespace quillon
