#pragma once
// quillon --diff OLD NEW: what changed between two versions of a skin.
#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"
#include "diff/SkinDiff.h"

namespace quillon {

class TextRenderer;

// Composes both sides as --render does, prints what changed and, with -o, writes the new
// scene with the changes marked. 0 when nothing differs, 1 when anything does.
int RunDiff(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
            std::ostream& out, std::ostream& err);

// The report: one line per change, or one JSON object. The names are those of each side's
// definition file.
void PrintDiffLines(const SkinDiff& diff, const std::string& oldDefinitions,
                    const std::string& newDefinitions, std::ostream& out);
void PrintDiffJson(const SkinDiff& diff, const std::string& oldDefinitions,
                   const std::string& newDefinitions, std::ostream& out);
// A pull request's comment: counts, then a short table of the windows, pictures and
// definition lines changed, naming the marks picture when one was written (empty when none).
void PrintDiffMarkdown(const SkinDiff& diff, const std::string& oldDefinitions,
                       const std::string& newDefinitions, const std::string& marks,
                       std::ostream& out);

}  // namespace quillon
