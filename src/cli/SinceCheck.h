#pragma once
// What a newer version of the definitions changes for a skin: pictures it declares that the
// skin lacks, pictures no longer read, expected sizes that changed, windows whose size or
// place changed, parts added or removed; each with the line on both sides.
#include <ostream>
#include <string>
#include <vector>

#include "cli/CheckConfig.h"
#include "cli/CheckFormats.h"
#include "session/Finding.h"

namespace quillon {

class SkinSession;
struct SkinModel;

// The changes from the older model to the newer, in the newer's order (removed things
// after). Pictures are looked for in the skin folders the models name.
std::vector<Finding> DefinitionChanges(const SkinModel& older, const SkinModel& newer);

// Reads the older definitions for the session's skin and adds their changes, weighed by
// the configuration, to result. False, with the cause said, when they cannot be read.
bool AddDefinitionChanges(const std::string& olderPath, const SkinSession& session,
                          const CheckConfig& config, CheckResult& result, std::ostream& err);

}  // namespace quillon
