#pragma once
// Which parts are buttons: one rule for the pointer's feedback, the button sheet and the
// file check.
#include "definition/Model.h"

namespace quillon {

// A part that puts a picture of its own into its window and answers the
// pointer: it has a hover picture, or something to show pressed (a pressed picture, or a
// snapshot point, which shows the hover picture).
constexpr bool IsButton(const Data& part) {
    return IsPictureMode(part.Mode) && (part.Param1 != NONFILE || part.Param2 != NONFILE);
}

// Mascot parts are drawn only while the mascot is on.
constexpr bool IsMascotPart(const Data& part) { return IsMascotMode(part.Mode); }

}  // namespace quillon
