#include "layout/Pointer.h"

#include <algorithm>

#include "platform/Draw.h"

namespace quillon {

namespace {

Rect WindowRect(const vWindow& w) { return {w.Left, w.Top, w.Left + w.Width, w.Top + w.Height}; }

bool HasBitmap(const SkinModel& model, unsigned w) {
    return w < model.WindowBitmaps.size() && model.WindowBitmaps[w];
}

// The part under window coordinates (x, y) that gives feedback, and the mode it shows; the
// part count when there is none. A part's first row and column do not count.
int FindPart(const vWindow& window, int x, int y, int& mode) {
    const int count = static_cast<int>(window.Parts.size());
    for (int i = 0; i < count; ++i) {
        const Data& p = window.Parts[static_cast<std::size_t>(i)];
        if (!(p.X < x && x < p.Right && p.Y < y && y < p.Bottom && p.Mode <= 4)) continue;
        if (mode == PointerHover && p.Param1 != NONFILE) return i;
        if (mode == PointerPress) {
            if (p.Param2 != NONFILE) return i;
            if (p.Param1 != NONFILE) {
                // A part with a hover picture only shows it while pressed.
                mode = PointerHover;
                return i;
            }
        }
    }
    return count;
}

}  // namespace

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

int WindowAt(const SkinModel& model, int x, int y) {
    for (unsigned w : model.WindowOrder) {
        if (w >= WindowList.size()) continue;
        const vWindow& window = WindowList[w];
        if (window.Visible && window.Left <= x && x < window.Left + window.Width &&
            window.Top <= y && y < window.Top + window.Height) {
            return static_cast<int>(w);
        }
    }
    return -1;
}

void BringToFront(SkinModel& model, unsigned w) {
    auto it = std::find(model.WindowOrder.begin(), model.WindowOrder.end(), w);
    if (it != model.WindowOrder.end() && it != model.WindowOrder.begin()) {
        model.WindowOrder.splice(model.WindowOrder.begin(), model.WindowOrder, it);
    }
}

int TrackPointer(SkinModel& model, Compositor& compositor, PointerState& state, int x, int y,
                 int mode) {
    if (!model.SkinLoaded) return -1;
    const int w = WindowAt(model, x, y);
    if (w < 0) return -1;
    if (mode == PointerPress) BringToFront(model, static_cast<unsigned>(w));
    const vWindow& window = WindowList[static_cast<std::size_t>(w)];
    const int wx = x - window.Left;
    const int wy = y - window.Top;
    if (mode == PointerRefresh) {
        compositor.DrawWindow(w, AllParts, true, StateNormal);
        return -1;
    }
    const int part = FindPart(window, wx, wy, mode);
    const bool found = part < static_cast<int>(window.Parts.size());
    if (state.LastHitActive && (w != state.LastHitWindow || part != state.LastHitPart)) {
        compositor.DrawWindow(state.LastHitWindow, state.LastHitPart, false, StateNormal);
    }
    state.LastHitWindow = w;
    state.LastHitPart = part;
    state.LastHitActive = found;
    if (!found) return w;
    BringToFront(model, static_cast<unsigned>(w));
    compositor.DrawWindow(w, part, false, mode);
    return -1;
}

std::unique_ptr<Bitmap> SceneWithout(const SkinModel& model, int w) {
    auto background = std::make_unique<Bitmap>(*model.Backdrop);
    for (auto it = model.WindowOrder.rbegin(); it != model.WindowOrder.rend(); ++it) {
        const unsigned other = *it;
        if (static_cast<int>(other) == w || other >= WindowList.size()) continue;
        const vWindow& window = WindowList[other];
        if (window.Visible && HasBitmap(model, other)) {
            DrawBitmap(*background, window.Left, window.Top, *model.WindowBitmaps[other]);
        }
    }
    return background;
}

Rect BeginDrag(const SkinModel& model, Bitmap& scene, DragState& drag, int w, int x, int y) {
    const vWindow& window = WindowList[static_cast<std::size_t>(w)];
    drag.DragWindow = w;
    drag.DragOffsetX = x - window.Left;
    drag.DragOffsetY = y - window.Top;
    drag.DragRect = WindowRect(window);
    drag.DragBackground = SceneWithout(model, w);
    CopyRect(scene, drag.DragRect.Left, drag.DragRect.Top, *drag.DragBackground, drag.DragRect);
    if (HasBitmap(model, static_cast<unsigned>(w))) {
        DrawBitmap(scene, window.Left, window.Top, *model.WindowBitmaps[static_cast<std::size_t>(w)]);
    }
    return drag.DragRect;
}

Rect DragTo(const SkinModel& model, Bitmap& scene, DragState& drag, int x, int y) {
    vWindow& window = WindowList[static_cast<std::size_t>(drag.DragWindow)];
    // No clamping: a window may go partly or wholly off the scene.
    window.Left = x - drag.DragOffsetX;
    window.Top = y - drag.DragOffsetY;
    const Rect old = drag.DragRect;
    CopyRect(scene, old.Left, old.Top, *drag.DragBackground, old);
    if (HasBitmap(model, static_cast<unsigned>(drag.DragWindow))) {
        DrawBitmap(scene, window.Left, window.Top,
                   *model.WindowBitmaps[static_cast<std::size_t>(drag.DragWindow)]);
    }
    drag.DragRect = WindowRect(window);
    return Union(old, drag.DragRect);
}

void EndDrag(DragState& drag) {
    drag.DragWindow = -1;
    drag.DragBackground.reset();
}

}  // namespace quillon
