#pragma once
// The same window in two versions of the definitions: the one of the same name, and for a
// name declared more than once, the one of the same turn.
#include <vector>

#include "definition/Model.h"

namespace quillon {

// For every window of `from`, the index of its window in `to`, or -1 where `to` has none.
std::vector<int> MatchWindows(const std::vector<vWindow>& from, const std::vector<vWindow>& to);

}  // namespace quillon
