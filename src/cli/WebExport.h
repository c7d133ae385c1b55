#pragma once
// quillon --web: the page with one skin in a folder that opens from any static host and
// from file://.
#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"

namespace quillon {

class MonoTextRenderer;

// Checks the skin as --render does (writing its scene as scene.png into the folder), then
// writes the page, the skin's files, a manifest and skin.js, which carries the skin to the
// page with the glyphs of its text parts. Returns the exit status.
int RunWeb(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
           std::ostream& err);

}  // namespace quillon
