#pragma once
// What lies under the pointer: hover and press feedback, and dragging windows.
#include <memory>

#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "scene/Compositor.h"

namespace quillon {

// Pointer modes.
constexpr int PointerHover = 1;
constexpr int PointerPress = 2;
constexpr int PointerRefresh = 3;

// The last feedback shown, kept for the life of the program.
struct PointerState {
    int LastHitWindow = -1;
    int LastHitPart = -1;
    bool LastHitActive = false;
};

// The front-most visible window whose rectangle holds (x, y), or -1.
int WindowAt(const SkinModel& model, int x, int y);

// Moves window w to the front of the stacking order.
void BringToFront(SkinModel& model, unsigned w);

// Finds the window and part under (x, y) and gives the feedback of the mode. Returns the
// window to drag, or -1 when there is nothing to drag.
int TrackPointer(SkinModel& model, Compositor& compositor, PointerState& state, int x, int y,
                 int mode);

// The scene without window w: the backdrop with every other visible window drawn on it,
// back to front.
std::unique_ptr<Bitmap> SceneWithout(const SkinModel& model, int w);

struct DragState {
    int DragWindow = -1;
    int DragOffsetX = 0;
    int DragOffsetY = 0;
    Rect DragRect;
    std::unique_ptr<Bitmap> DragBackground;
};

// Starts dragging window w grabbed at (x, y): prepares the background and draws the
// window on the scene. Returns the scene rectangle changed.
Rect BeginDrag(const SkinModel& model, Bitmap& scene, DragState& drag, int w, int x, int y);

// Moves the dragged window with the pointer: one rectangle copy from the background and
// one transparent draw. Returns the scene rectangle changed (old and new place).
Rect DragTo(const SkinModel& model, Bitmap& scene, DragState& drag, int x, int y);

// Ends the drag; the window stays where it was last drawn.
void EndDrag(DragState& drag);

// The smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b);

}  // namespace quillon
