/*
 * Moves window placements between the model's windows and its stored sets, and from one model to
 * another. Sets are keyed by window name, so windows that share a name share one entry, while
 * TakeLayout works on the index pairs from MatchWindows. A set number out of range is ignored.
 */
#include "layout/LayoutSets.h"

#include <list>
#include <utility>

#include "definition/WindowMatch.h"

namespace quillon {

void ApplyLayoutSet(SkinModel& model, int s) {
    if (s < 0 || s >= LayoutSetCount) return;
    auto& set = model.LayoutSets[static_cast<std::size_t>(s)];
    for (vWindow& window : model.WindowList) {
        const WindowDataSet& place = set[window.Name];
        window.Left = place.Left;
        window.Top = place.Top;
        window.Visible = place.Visible;
        window.UserPlaced = false;
        window.UserShown = false;
    }
}

std::vector<int> TakeLayout(const SkinModel& from, SkinModel& to) {
    const std::vector<int> match = MatchWindows(from.WindowList, to.WindowList);
    for (std::size_t w = 0; w < match.size(); ++w) {
        if (match[w] < 0) continue;
        vWindow& window = to.WindowList[static_cast<std::size_t>(match[w])];
        window.Left = from.WindowList[w].Left;
        window.Top = from.WindowList[w].Top;
        window.Visible = from.WindowList[w].Visible;
        window.UserPlaced = from.WindowList[w].UserPlaced;
        window.UserShown = from.WindowList[w].UserShown;
    }
    // Marks the windows of `to` that already have a place in the new order, so that none is listed
    // twice.
    std::vector<bool> stacked(to.WindowList.size(), false);
    std::list<unsigned> order;
    // With from's order 2, 0, 1 and match {1, -1, 0}, window 2 gives 0, window 0 gives 1 and
    // window 1 is skipped. If to's order was 2, 1, 0, its unpaired window 2 then goes behind: 0,
    // 1, 2.
    for (unsigned w : from.WindowOrder) {
        if (w >= match.size() || match[w] < 0) continue;
        order.push_back(static_cast<unsigned>(match[w]));
        stacked[static_cast<std::size_t>(match[w])] = true;
    }
    for (unsigned w : to.WindowOrder) {
        if (w < stacked.size() && !stacked[w]) order.push_back(w);
    }
    to.WindowOrder = std::move(order);
    return match;
}

void StoreLayoutSet(SkinModel& model, int s) {
    if (s < 0 || s >= LayoutSetCount) return;
    auto& set = model.LayoutSets[static_cast<std::size_t>(s)];
    for (const vWindow& window : model.WindowList) {
        // Where two windows have the same name, the later one in the list overwrites the earlier
        // one's entry.
        set[window.Name] = {window.Left, window.Top, window.Visible};
    }
}

}  // namespace quillon
