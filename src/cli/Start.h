#pragma once
// The start both programs share: the arguments are read, and every mode that needs no window
// runs here, before anything of a display is touched.
#include <optional>

#include "cli/CommandLine.h"

namespace quillon {

// The exit status of the mode the arguments ask for, or nothing when they ask for the
// window; command then holds them.
std::optional<int> RunUnlessWindow(int argc, char** argv, CommandLine& command);

}  // namespace quillon
