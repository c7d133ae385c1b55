#pragma once
// The modes without window: a second, small front end over the skin session. Each reports
// on the given streams and returns the exit status.
#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"

namespace quillon {

class TextRenderer;
class MonoTextRenderer;

// Composes the scene and writes it as PNG; text parts are drawn with `text`.
int RunRender(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
              std::ostream& err);
// Composes the scene as RunRender does and prints where one of its pixels came from.
int RunInspect(const CommandLine& command, const std::string& executablePath,
               TextRenderer& text, std::ostream& out, std::ostream& err);
int RunCheck(const CommandLine& command, const std::string& executablePath, std::ostream& out,
             std::ostream& err);
// Draws every button of the skin in its three states on one sheet and writes it as PNG.
int RunSheet(const CommandLine& command, const std::string& executablePath,
             MonoTextRenderer& text, std::ostream& err);

}  // namespace quillon
