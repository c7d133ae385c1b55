#pragma once
// Which lines two versions of a text have in common: a shortest edit script between two
// sequences of line keys.
#include <cstdint>
#include <utility>
#include <vector>

namespace quillon {

// Beyond this many inserted and removed lines the rest of the two texts is taken as
// replaced as a whole, so that two unrelated large files cost linear time and memory.
constexpr int MaxLineEdits = 2000;

// The pairs (index in a, index in b) of lines kept from a to b, in increasing order; every
// other line of a was removed and every other line of b added.
std::vector<std::pair<int, int>> MatchLines(const std::vector<std::uint64_t>& a,
                                            const std::vector<std::uint64_t>& b,
                                            int maxEdits = MaxLineEdits);

}  // namespace quillon
