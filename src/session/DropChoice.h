#pragma once
// What of a drop onto the window is opened as a skin.
#include <string>
#include <vector>

#include "session/SkinNotice.h"

namespace quillon {

struct DropChoice {
    std::string Skin;  // the skin to open, when nothing is refused
    DropRefusal Refused = DropRefusal::None;
    std::string First;  // the first thing dropped, to name it
};

// One skin folder is taken; several things, a file, or anything that is no file of this
// computer (given as an empty path) are refused. The one place that decides what a drop
// may open.
DropChoice ChooseDroppedSkin(const std::vector<std::string>& paths);

}  // namespace quillon
