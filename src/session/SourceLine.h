#pragma once
// The inspector's one line about a pixel, in the interface language (UTF-8), e.g.
//   Status · part 3 (setting.txt:57) · basic_interface/frame_top.bmp (12, 4) · #C8A070
#include <functional>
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
// The same with each picture's path as shown gives it.
std::string SourceLine(const PixelSource& source, const Messages& texts,
                       const std::function<std::string(const std::string&)>& shown,
                       const std::string& definitionsName);

// How wide a text is shown, in the units of the width it is fitted into.
using TextWidth = std::function<int(const std::string& utf8)>;

// One line of SourceLine shortened to `width`: the window, the part and its definition
// line stay whole as long as they fit; the picture's path is shortened in its middle first
// (its end, the file's name, stays longest), then left out, then the colour; only what
// still does not fit is cut at its end. A line that fits is returned as it is.
std::string FitSourceLine(const std::string& line, int width, const TextWidth& measure);

}  // namespace quillon
