#pragma once
// --pack: the skin checked as --check checks it, then the archive an author hands out.
#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"

namespace quillon {

int RunPack(const CommandLine& command, const std::string& executablePath, std::ostream& out,
            std::ostream& err);

}  // namespace quillon
