/*
 * Finds what lies under the pointer, lights and unlights buttons, and drags windows over the
 * scene. TrackPointer goes from window to part to drawing and remembers the lit part in
 * PointerState, so the next call can put it back. A drag runs from BeginDrag through DragTo to
 * EndDrag, on a saved background that holds the scene without the dragged window. DragTo paints
 * pixels without their source tags and notes the area; SettleDragTags catches up on it while that
 * background still exists.
 */
#include "layout/Pointer.h"

#include <algorithm>

#include "definition/Buttons.h"
#include "platform/Draw.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "scene/UnsettledTags.h"

namespace quillon {

namespace {

bool HasBitmap(const SkinModel& model, unsigned w) {
    return w < model.WindowBitmaps.size() && model.WindowBitmaps[w];
}

// Right and bottom are exclusive: a rectangle from 10 to 20 holds 10 to 19, and an empty one holds
// nothing.
bool Holds(const Rect& r, int x, int y) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

PartState FeedbackState(PointerMode mode) {
    return mode == PointerMode::Press ? StatePressed : StateHover;
}

}  // namespace

// WindowOrder runs front to back, so the first hit is the topmost window. The whole rectangle
// counts, whatever the window's picture shows there.
int WindowAt(const SkinModel& model, int x, int y) {
    for (unsigned w : model.WindowOrder) {
        if (w >= model.WindowList.size()) continue;
        const vWindow& window = model.WindowList[w];
        if (window.Visible && Holds(WindowRect(window), x, y)) return static_cast<int>(w);
    }
    return NoWindow;
}

// The mode is both input and output: a press on a button without a pressed picture turns it into
// Hover, and the caller must choose the drawing state from the changed value.
int FeedbackPartAt(const SkinModel& model, const PartExtents& drawn, int window, int x, int y,
                   PointerMode& mode) {
    if (window < 0 || static_cast<std::size_t>(window) >= model.WindowList.size()) return NoPart;
    const auto w = static_cast<std::size_t>(window);
    const vWindow& owner = model.WindowList[w];
    const int count = static_cast<int>(owner.Parts.size());
    for (int i = 0; i < count; ++i) {
        const Data& p = owner.Parts[static_cast<std::size_t>(i)];
        if (!IsButton(p) || !(p.X < x && p.Y < y)) continue;
        const PartExtent reach = drawn.Of(w, static_cast<std::size_t>(i), p);
        if (!(x < reach.Right && y < reach.Bottom)) continue;
        // When hovering, a button that has just a pressed picture is passed over and the search
        // goes on to later parts; a press stops at the first button it hits.
        if (mode == PointerMode::Hover && p.Param1 != NONFILE) return i;
        if (mode == PointerMode::Press) {
            if (PressedState(p) == StateHover) mode = PointerMode::Hover;
            return i;
        }
    }
    return NoPart;
}

PartState PressedState(const Data& part) {
    return part.Param2 != NONFILE ? StatePressed : StateHover;
}

void BringToFront(SkinModel& model, unsigned w) {
    auto it = std::find(model.WindowOrder.begin(), model.WindowOrder.end(), w);
    // splice relinks the list node without copying it. A window missing from the order, or already
    // first, leaves the order unchanged.
    if (it != model.WindowOrder.end() && it != model.WindowOrder.begin()) {
        model.WindowOrder.splice(model.WindowOrder.begin(), model.WindowOrder, it);
    }
}

// Returns the window when the pointer is on it but on none of its buttons. NoWindow covers the
// other outcomes: no skin, no window hit, a refresh, or a button that took the pointer.
int TrackPointer(SkinModel& model, Compositor& compositor, PointerState& state, int x, int y,
                 PointerMode mode) {
    if (!model.SkinLoaded) return NoWindow;
    const int w = WindowAt(model, x, y);
    if (w == NoWindow) {
        TakeBackFeedback(compositor, state);
        return NoWindow;
    }
    // Read before a press raises the window; otherwise a window just brought forward would look as
    // if it had been in front already, and its redraw could be skipped below. The order cannot be
    // empty here, since WindowAt found w in it.
    const bool inFront = model.WindowOrder.front() == static_cast<unsigned>(w);
    if (mode == PointerMode::Press) BringToFront(model, static_cast<unsigned>(w));
    const vWindow& window = model.WindowList[static_cast<std::size_t>(w)];
    // A refresh redraws the window in its normal state and leaves the PointerState as it is.
    if (mode == PointerMode::Refresh) {
        compositor.DrawWindow(w, AllParts, true, StateNormal);
        return NoWindow;
    }
    // Window coordinates; a window placed near the end of the int range cannot hold the
    // pointer far enough from its corner for these to overflow.
    const int part =
        FeedbackPartAt(model, compositor.Extents(), w, x - window.Left, y - window.Top, mode);
    const bool found = part != NoPart;
    const int lastPart = state.LastHitPart;
    // From one button to another of the same window, both change with one drawing.
    const bool sameWindow =
        found && state.LastHitActive && w == state.LastHitWindow && part != lastPart;
    // The old button is put back here when the pointer went to another window or to no button. If
    // button 2 was lit and button 5 of the same window is hit, MoveFeedback handles both instead.
    if (state.LastHitActive && (w != state.LastHitWindow || part != lastPart) && !sameWindow) {
        compositor.DrawWindow(state.LastHitWindow, lastPart, false, StateNormal);
    }
    state.LastHitWindow = w;
    state.LastHitPart = part;
    state.LastHitActive = found;
    if (!found) return w;
    // The same part lit in the same state, its window in front: the scene stays as it is.
    if (inFront && compositor.ShowsFeedback(w, part, FeedbackState(mode))) return NoWindow;
    // Hovering over a button raises its window too, not just pressing it.
    BringToFront(model, static_cast<unsigned>(w));
    if (sameWindow) {
        compositor.MoveFeedback(w, lastPart, part, FeedbackState(mode));
    } else {
        compositor.DrawWindow(w, part, false, FeedbackState(mode));
    }
    return NoWindow;
}

void TakeBackFeedback(Compositor& compositor, PointerState& state) {
    if (!state.LastHitActive) return;
    compositor.DrawWindow(state.LastHitWindow, state.LastHitPart, false, StateNormal);
    state.LastHitActive = false;
}

// Rebuilds the scene from the backdrop and the visible windows, leaving out w. The plane in tags
// is filled alongside when sources is on, and otherwise emptied, so no tags of an earlier drag
// stay in it.
std::unique_ptr<Bitmap> SceneWithout(const SkinModel& model, const Bitmap& scene, int w,
                                     const Provenance* sources, SourcePlane* tags) {
    auto background = BackdropBitmap(model, scene.Width(), scene.Height());
    // The backdrop's tag is 0, which is what a fresh plane holds.
    SourcePlane* backgroundTags = nullptr;
    if (sources != nullptr && sources->On && tags != nullptr) {
        tags->SetSize(background->Width(), background->Height());
        backgroundTags = tags;
    } else if (tags != nullptr) {
        tags->SetSize(0, 0);
    }
    // Reverse order paints from back to front, so windows nearer the front cover those behind.
    for (auto it = model.WindowOrder.rbegin(); it != model.WindowOrder.rend(); ++it) {
        const unsigned other = *it;
        if (static_cast<int>(other) == w || other >= model.WindowList.size()) continue;
        const vWindow& window = model.WindowList[other];
        if (window.Visible && HasBitmap(model, other)) {
            DrawBitmap(*background, backgroundTags, window.Left, window.Top,
                       *model.WindowBitmaps[other],
                       TagSource{sources ? sources->WindowTags(other) : nullptr, WindowTag(other)});
        }
    }
    return background;
}

namespace {

// Draws the dragged window on the scene, its tags with it.
void PutDragged(const SkinModel& model, Bitmap& scene, int w, Provenance* sources) {
    const auto index = static_cast<std::size_t>(w);
    if (!HasBitmap(model, static_cast<unsigned>(w))) return;
    const vWindow& window = model.WindowList[index];
    DrawBitmap(scene, sources ? sources->SceneTags(scene) : nullptr, window.Left, window.Top,
               *model.WindowBitmaps[index],
               TagSource{sources ? sources->WindowTags(index) : nullptr, WindowTag(index)});
}

}  // namespace

// The index w must be valid, as it is not checked. The window is drawn last and so appears above
// the others during the drag, but WindowOrder is not changed here.
Rect BeginDrag(const SkinModel& model, Bitmap& scene, DragState& drag, int w, int x, int y,
               Provenance* sources) {
    const vWindow& window = model.WindowList[static_cast<std::size_t>(w)];
    drag.DragWindow = w;
    // The grip point within the window: pressed at 130 on a window whose Left is 100, the offset
    // is 30, and a pointer at 150 later puts Left at 120.
    drag.DragOffsetX = x - window.Left;
    drag.DragOffsetY = y - window.Top;
    drag.DragRect = WindowRect(window);
    // Fills DragBackgroundTags as well, so it has to come before the CopyRect that reads them.
    drag.DragBackground = SceneWithout(model, scene, w, sources, &drag.DragBackgroundTags);
    CopyRect(scene, sources ? sources->SceneTags(scene) : nullptr, drag.DragRect.Left,
             drag.DragRect.Top, *drag.DragBackground, drag.DragRect,
             TagSource{&drag.DragBackgroundTags, NoSource});
    PutDragged(model, scene, w, sources);
    return drag.DragRect;
}

Rect DragTo(SkinModel& model, Bitmap& scene, DragState& drag, int x, int y, Provenance* sources) {
    vWindow& window = model.WindowList[static_cast<std::size_t>(drag.DragWindow)];
    // No clamping: a window may go partly or wholly off the scene.
    window.Left = SaturatingAdd(x, -drag.DragOffsetX);
    window.Top = SaturatingAdd(y, -drag.DragOffsetY);
    window.UserPlaced = true;
    const Rect old = drag.DragRect;
    // Erases the window at its old place before it is drawn at the new one; the other way round,
    // the overlap of the two places would be wiped.
    CopyRect(scene, old.Left, old.Top, *drag.DragBackground, old);
    PutDragged(model, scene, drag.DragWindow, nullptr);
    drag.DragRect = WindowRect(window);
    if (sources != nullptr && sources->On) {
        // Tags are left behind for speed of drawing to be no concern here: the area gathers each
        // old and new rectangle until SettleDragTags runs.
        drag.UnsettledTags = Union(drag.UnsettledTags, Union(old, drag.DragRect));
    }
    // The area to show anew: a 50 by 20 window going from (100, 40) to (110, 40) gives left 100,
    // top 40, right 160, bottom 60.
    return Union(old, drag.DragRect);
}

void SettleDragTags(const SkinModel& model, Bitmap& scene, DragState& drag, Provenance* sources) {
    const Rect area = drag.UnsettledTags;
    // Cleared ahead of the early return, so a second call without a move in between does nothing.
    drag.UnsettledTags = {};
    if (area.Empty() || drag.DragWindow == NoWindow || !drag.DragBackground) return;
    // The same pixels again, now with their tags.
    CopyRect(scene, sources ? sources->SceneTags(scene) : nullptr, area.Left, area.Top,
             *drag.DragBackground, area, TagSource{&drag.DragBackgroundTags, NoSource});
    PutDragged(model, scene, drag.DragWindow, sources);
}

// Answers for one pixel from the pending area and the background's tags, leaving the drag state
// and the scene as they are.
bool UnsettledDragTag(const SkinModel& model, const DragState& drag, const Provenance& sources,
                      int x, int y, SourceTag& tag) {
    return UnsettledTagAt(
        model, sources,
        UnsettledTags{drag.UnsettledTags, drag.DragWindow, &drag.DragBackgroundTags}, x, y, tag);
}

// Tags still pending must be settled before this call: it drops the window, the background and the
// noted area that SettleDragTags works from.
void EndDrag(DragState& drag) {
    drag.DragWindow = NoWindow;
    drag.DragBackground.reset();
    drag.DragBackgroundTags.SetSize(0, 0);
    drag.UnsettledTags = {};
}

}  // namespace quillon
