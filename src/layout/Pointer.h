#pragma once
// What lies under the pointer: hover and press feedback, and dragging windows.
#include <memory>

#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "scene/Compositor.h"
#include "scene/PartExtents.h"
#include "scene/Provenance.h"

namespace quillon {

// What the pointer does: passes over the scene, holds the button down, or asks for a
// window to be drawn afresh (the right button's release).
enum class PointerMode { Hover = 1, Press = 2, Refresh = 3 };

// The index of no window, and of no part of a window.
constexpr int NoWindow = -1;
constexpr int NoPart = -1;

// The last feedback shown, kept for the life of the skin.
struct PointerState {
    int LastHitWindow = NoWindow;
    int LastHitPart = NoPart;
    bool LastHitActive = false;
    friend bool operator==(const PointerState&, const PointerState&) = default;
};

// The front-most visible window whose rectangle holds (x, y), or NoWindow.
int WindowAt(const SkinModel& model, int x, int y);

// The part of window `window` under window coordinates (x, y) that gives feedback in
// `mode`, or NoPart; a picture part reaches as far as drawn shows. A part's first row and
// column do not count. A part with a hover picture only answers a press too, and then shows
// that picture: mode becomes Hover.
int FeedbackPartAt(const SkinModel& model, const PartExtents& drawn, int window, int x, int y,
                   PointerMode& mode);

// What button `part` shows while pressed: its pressed picture, or its hover picture when
// it has none.
PartState PressedState(const Data& part);

// Moves window w to the front of the stacking order.
void BringToFront(SkinModel& model, unsigned w);

// Finds the window and part under (x, y) and gives the feedback of the mode. Returns the
// window to drag, or NoWindow when there is nothing to drag. Off every window the last
// feedback is taken back: a button shows its normal picture once the pointer leaves it.
int TrackPointer(SkinModel& model, Compositor& compositor, PointerState& state, int x, int y,
                 PointerMode mode);

// The pointer has left the scene: the last feedback shown goes back to the normal picture.
void TakeBackFeedback(Compositor& compositor, PointerState& state);

// The scene without window w: the backdrop with every other visible window drawn on it,
// back to front, at the scene's size. With sources, tags gets the background's scene tags
// (left empty when provenance is off).
std::unique_ptr<Bitmap> SceneWithout(const SkinModel& model, const Bitmap& scene, int w,
                                     const Provenance* sources = nullptr,
                                     SourcePlane* tags = nullptr);

struct DragState {
    int DragWindow = NoWindow;
    int DragOffsetX = 0;
    int DragOffsetY = 0;
    Rect DragRect;
    std::unique_ptr<Bitmap> DragBackground;
    SourcePlane DragBackgroundTags;
    // Drag steps leave the scene's tags alone, for speed: this part of the scene is the
    // background with the window on it, and its tags are settled when the drag ends.
    Rect UnsettledTags;
};

// Starts dragging window w grabbed at (x, y): prepares the background and draws the
// window on the scene. Returns the scene rectangle changed. With sources, the scene's
// tags follow.
Rect BeginDrag(const SkinModel& model, Bitmap& scene, DragState& drag, int w, int x, int y,
               Provenance* sources = nullptr);

// Moves the dragged window with the pointer: one rectangle copy from the background and
// one transparent draw. Returns the scene rectangle changed (old and new place).
Rect DragTo(SkinModel& model, Bitmap& scene, DragState& drag, int x, int y,
            Provenance* sources = nullptr);

// Writes the scene's tags that drag steps left out. Every other drawing of the scene
// settles them first.
void SettleDragTags(const SkinModel& model, Bitmap& scene, DragState& drag, Provenance* sources);

// The scene tag at (x, y) while drag steps leave it unsettled; false where the scene's
// plane holds it.
bool UnsettledDragTag(const SkinModel& model, const DragState& drag, const Provenance& sources,
                      int x, int y, SourceTag& tag);

// Ends the drag; the window stays where it was last drawn.
void EndDrag(DragState& drag);

}  // namespace quillon
