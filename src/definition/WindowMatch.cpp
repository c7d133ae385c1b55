/*
 * Pairs the windows of two definitions through a map keyed by name and turn, where the turn counts
 * the earlier windows of the same name in the same list.
 */
#include "definition/WindowMatch.h"

#include <map>
#include <utility>

namespace quillon {

std::vector<int> MatchWindows(const std::vector<vWindow>& from, const std::vector<vWindow>& to) {
    std::map<std::pair<AnsiString, int>, int> byName;
    std::map<AnsiString, int> turns;
    for (std::size_t w = 0; w < to.size(); ++w) {
        // Windows A, B, A in `to` get the keys (A,0), (B,0), (A,1); three windows A in `from` then
        // match 0, 2 and -1.
        byName[{to[w].Name, turns[to[w].Name]++}] = static_cast<int>(w);
    }
    // The turns of `from` count from 0 again, or no key would meet its partner.
    turns.clear();
    std::vector<int> matched(from.size(), -1);
    for (std::size_t w = 0; w < from.size(); ++w) {
        auto found = byName.find({from[w].Name, turns[from[w].Name]++});
        if (found != byName.end()) matched[w] = found->second;
    }
    return matched;
}

}  // namespace quillon
