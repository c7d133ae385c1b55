#include "layout/LayoutSets.h"

namespace quillon {

void ApplyLayoutSet(SkinModel& model, int s) {
    if (s < 0 || s >= LayoutSetCount) return;
    auto& set = model.LayoutSets[static_cast<std::size_t>(s)];
    for (vWindow& window : model.WindowList) {
        const WindowDataSet& place = set[window.Name];
        window.Left = place.Left;
        window.Top = place.Top;
        window.Visible = place.Visible;
    }
}

void StoreLayoutSet(SkinModel& model, int s) {
    if (s < 0 || s >= LayoutSetCount) return;
    auto& set = model.LayoutSets[static_cast<std::size_t>(s)];
    for (const vWindow& window : model.WindowList) {
        set[window.Name] = {window.Left, window.Top, window.Visible};
    }
}

}  // namespace quillon
