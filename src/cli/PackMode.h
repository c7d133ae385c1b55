#pragma once
// --pack: the skin checked as --check checks it, then the archive an author hands out.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/CommandLine.h"

namespace quillon {

int RunPack(const CommandLine& command, const std::string& executablePath, std::ostream& out,
            std::ostream& err);

// The archive's one time from SOURCE_DATE_EPOCH's value (seconds of the POSIX clock, in
// decimal digits): nothing for a value that is not one.
std::optional<std::int64_t> ParseSourceDateEpoch(const std::string& value);

}  // namespace quillon
