// The scenes of two sides, pixel by pixel, each changed pixel laid to the windows that made
// it change.
#include <algorithm>
#include <cstring>
#include <utility>

#include "definition/WindowMatch.h"
#include "diff/SkinDiff.h"
#include "platform/CodePage.h"
#include "scene/Provenance.h"
#include "scene/SceneMath.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// One window as both sides know it, matched by name (and, for a name declared twice, by
// its turn).
struct WindowPair {
    // Indexes into each side's WindowList, -1 on the side that lacks the window.
    int Old = -1;
    int New = -1;
    DiffChange What = DiffChange::Changed;
    // Left, top, size or visibility differ, or it is on one side only.
    bool Placed = false;
    // Pixels charged to this pair. One scene pixel may be charged to two pairs, so the sum over
    // all pairs can exceed ScenePixels.
    std::int64_t Pixels = 0;
    Rect Box;
};

void Include(Rect& box, int x, int y) { box = Union(box, Rect{x, y, x + 1, y + 1}); }

// The first difference found decides: visibility, then place, then size, so a window both moved
// and resized counts as Moved. Hidden on both sides, it counts as Changed whatever its place,
// since it draws nothing.
DiffChange Compare(const vWindow& a, const vWindow& b) {
    if (a.Visible != b.Visible) return b.Visible ? DiffChange::Shown : DiffChange::Hidden;
    if (!a.Visible) return DiffChange::Changed;
    if (a.Left != b.Left || a.Top != b.Top) return DiffChange::Moved;
    if (a.Width != b.Width || a.Height != b.Height) return DiffChange::Resized;
    return DiffChange::Changed;
}

// The new windows come first, so that a match from MatchWindows serves directly as an index into
// the pairs; removed windows go behind them and shift nothing.
std::vector<WindowPair> PairWindows(const SkinModel& oldModel, const SkinModel& newModel) {
    // Pair p is new window p, or an old window that the new side lacks.
    std::vector<WindowPair> pairs(newModel.WindowList.size());
    // Each new window starts as Added; the loop over the matches overwrites this where an old
    // window belongs to it.
    for (std::size_t w = 0; w < pairs.size(); ++w) {
        pairs[w].New = static_cast<int>(w);
        pairs[w].What = DiffChange::Added;
        pairs[w].Placed = true;
    }
    const std::vector<int> match = MatchWindows(oldModel.WindowList, newModel.WindowList);
    for (std::size_t w = 0; w < match.size(); ++w) {
        if (match[w] < 0) {
            WindowPair pair;
            pair.Old = static_cast<int>(w);
            pair.What = DiffChange::Removed;
            pair.Placed = true;
            pairs.push_back(pair);
            continue;
        }
        WindowPair& pair = pairs[static_cast<std::size_t>(match[w])];
        pair.Old = static_cast<int>(w);
        pair.What = Compare(oldModel.WindowList[w], newModel.WindowList[pair.New]);
        pair.Placed = pair.What != DiffChange::Changed;
    }
    return pairs;
}

// Which pair shows at each scene pixel of one side: -1 for the backdrop.
class Owners {
public:
    // Turns the pairs round into a table from this side's window index to the pair index. Both
    // sides then speak of the same number: old window 3 matched to new window 5 is pair 5 in
    // either object.
    Owners(SkinSession& session, const std::vector<WindowPair>& pairs, bool oldSide)
        : tags_(session.SettledSceneTags()) {
        const SkinModel& model = session.Model();
        pairOf_.assign(model.WindowList.size(), -1);
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const int w = oldSide ? pairs[p].Old : pairs[p].New;
            if (w >= 0) pairOf_[static_cast<std::size_t>(w)] = static_cast<int>(p);
        }
        // Only after pairOf_ is filled, because the painting copies its values.
        if (!tags_) PaintWindows(model, session.Scene());
    }

    // The position must lie on the scene. A tag that is unknown or names no window of the model
    // counts as backdrop.
    int At(int x, int y) const {
        if (!tags_) return painted_[static_cast<std::size_t>(y) * width_ + x];
        const SceneTagParts tag = SplitSceneTag(tags_->At(x, y));
        if (!tag.Known || tag.Window < 0) return -1;
        const auto w = static_cast<std::size_t>(tag.Window);
        return w < pairOf_.size() ? pairOf_[w] : -1;
    }

private:
    // Without tags, every visible window is taken to cover its whole rectangle, painted
    // back to front.
    void PaintWindows(const SkinModel& model, const Bitmap& scene) {
        width_ = scene.Width();
        painted_.assign(static_cast<std::size_t>(width_) * scene.Height(), -1);
        const Rect all{0, 0, scene.Width(), scene.Height()};
        // Walked from the end, so that windows earlier in WindowOrder overwrite those behind them.
        for (auto it = model.WindowOrder.rbegin(); it != model.WindowOrder.rend(); ++it) {
            if (*it >= model.WindowList.size()) continue;
            const vWindow& w = model.WindowList[*it];
            if (!w.Visible) continue;
            // Clipped to the scene, or the fill would run into neighbouring rows or out of
            // painted_.
            const Rect r = Intersect(WindowRect(w), all);
            for (int y = r.Top; y < r.Bottom; ++y) {
                std::fill_n(painted_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + r.Left,
                            std::max(0, r.Width()), pairOf_[*it]);
            }
        }
    }

    // Null when the session has no tags; At then answers from painted_, which is filled only in
    // that case.
    const SourcePlane* tags_;
    std::vector<int> pairOf_;
    int width_ = 0;
    std::vector<int> painted_;
};

}  // namespace

// Pairs the windows, asks an Owners object per side who shows at each differing pixel, and charges
// the pixel to one or both pairs. The pairs must be complete before the Owners are built, since
// these keep indexes into them. Only the area common to both scenes is compared.
void CompareScenes(SkinSession& oldSide, SkinSession& newSide, SkinDiff& diff) {
    const Bitmap& a = oldSide.Scene();
    const Bitmap& b = newSide.Scene();
    diff.Width = b.Width();
    diff.Height = b.Height();
    std::vector<WindowPair> pairs = PairWindows(oldSide.Model(), newSide.Model());
    const Owners oldOwners(oldSide, pairs, true);
    const Owners newOwners(newSide, pairs, false);
    // A change of the backdrop has no pair: it counts in ScenePixels and SceneBox but is charged
    // to no window.
    auto blame = [&](int p, int x, int y) {
        if (p < 0) return;
        ++pairs[static_cast<std::size_t>(p)].Pixels;
        Include(pairs[static_cast<std::size_t>(p)].Box, x, y);
    };
    const int width = std::min(a.Width(), b.Width());
    const int height = std::min(a.Height(), b.Height());
    for (int y = 0; y < height; ++y) {
        const Pixel* oldRow = a.Row(y);
        const Pixel* newRow = b.Row(y);
        // A quick way past equal rows. The fourth byte takes part here, so a row that fails this
        // test may still have no differing colour.
        if (std::memcmp(oldRow, newRow, sizeof(Pixel) * static_cast<std::size_t>(width)) == 0) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (!PixelsDiffer(oldRow[x], newRow[x])) continue;
            ++diff.ScenePixels;
            Include(diff.SceneBox, x, y);
            const int o = oldOwners.At(x, y);
            const int n = newOwners.At(x, y);
            // Charged once, or a window that changed in place would count each of its pixels
            // twice.
            if (o == n) {
                blame(o, x, y);
                continue;
            }
            // A window that moved or came and went answers for what it uncovers and
            // covers; the windows behind it did not change.
            const bool oldPlaced = o >= 0 && pairs[static_cast<std::size_t>(o)].Placed;
            const bool newPlaced = n >= 0 && pairs[static_cast<std::size_t>(n)].Placed;
            // If just one of the two is placed, it alone is charged: where window A moved away
            // from an unchanged B, o is A and n is B, and only A pays. If both or neither are
            // placed, both are charged.
            if (oldPlaced || !newPlaced) blame(o, x, y);
            if (newPlaced || !oldPlaced) blame(n, x, y);
        }
    }
    for (const WindowPair& pair : pairs) {
        // Windows without charged pixels are left out, even when their definition differs, for
        // example one moved while hidden.
        if (pair.Pixels == 0) continue;
        const SkinModel& model = pair.New >= 0 ? newSide.Model() : oldSide.Model();
        const vWindow& w =
            model.WindowList[static_cast<std::size_t>(pair.New >= 0 ? pair.New : pair.Old)];
        WindowDiff window;
        window.Name = Cp932ToUtf8(w.Name);
        window.What = pair.What;
        window.Pixels = pair.Pixels;
        window.Box = pair.Box;
        if (pair.Old >= 0)
            window.OldLine = oldSide.Model().WindowList[static_cast<std::size_t>(pair.Old)].Line;
        // Here w is the new side's window, so its line is the new one.
        if (pair.New >= 0) window.NewLine = w.Line;
        diff.Windows.push_back(std::move(window));
    }
}

}  // namespace quillon
