#pragma once
// The inspector's one line about a pixel, in the interface language (UTF-8), e.g.
//   Status · part 3 (setting.txt:57) · basic_interface/frame_top.bmp (12, 4) · #C8A070
#include <string>

#include "definition/Messages.h"
#include "session/PixelSource.h"

namespace quillon {

// "#RRGGBB" of a colour value.
std::string HexColour(Color c);

// A picture's path as shown: relative to the skin folder when it lies inside it.
std::string ShownPath(const std::string& file, const std::string& skinDir);

// definitionsName names the definition file (its last path component) beside line numbers.
std::string SourceLine(const PixelSource& source, const Messages& texts, const std::string& skinDir,
                       const std::string& definitionsName);

}  // namespace quillon
