// The pointer over the scene: the feedback of the part under it, and the dragging of a
// window by its title.
#include "layout/Pointer.h"
#include "session/SessionInternals.h"

namespace quillon {

int SkinSession::TrackPointer(int x, int y, PointerMode mode) {
    // Feedback settles the compositor's own tags when it must.
    Operation op(*this, Operation::Settle::DragOnly, true);
    return TrackPointerNow(x, y, mode);
}

int SkinSession::TrackPointerNow(int x, int y, PointerMode mode) {
    if (!model_.SkinLoaded) return NoWindow;
    return quillon::TrackPointer(model_, *compositor_, pointer_, x, y, mode);
}

void SkinSession::PointerDown(int x, int y, bool rightButton) {
    Operation op(*this, Operation::Settle::DragOnly, true);
    const int w = TrackPointerNow(x, y, PointerMode::Press);
    if (rightButton || w == NoWindow) {
        drag_.DragWindow = NoWindow;
        return;
    }
    compositor_->SettleScene();
    compositor_->ForgetFeedback();
    ShowScene(BeginDrag(model_, scene_, drag_, w, x, y, &sources_));
}

void SkinSession::PointerMove(int x, int y, bool leftButtonHeld) {
    if (drag_.DragWindow != NoWindow) {
        // Drag steps leave the scene's tags to whatever draws next.
        Operation op(*this, Operation::Settle::None);
        ShowScene(DragTo(model_, scene_, drag_, x, y, &sources_));
    } else {
        Operation op(*this, Operation::Settle::DragOnly, true);
        TrackPointerNow(x, y, leftButtonHeld ? PointerMode::Press : PointerMode::Hover);
    }
}

void SkinSession::PointerUp(int x, int y, bool rightButton) {
    Operation op(*this, Operation::Settle::All, true);
    TrackPointerNow(x, y, rightButton ? PointerMode::Refresh : PointerMode::Hover);
    EndDrag(drag_);
}

void SkinSession::PointerLeft() {
    Operation op(*this, Operation::Settle::DragOnly, true);
    if (model_.SkinLoaded) TakeBackFeedback(*compositor_, pointer_);
}

}  // namespace quillon
