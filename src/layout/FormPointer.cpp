// Pointer feedback and dragging on the scene.
#include "layout/Pointer.h"
#include "shell/QuillonForm.h"
#include "zoom/ZoomForm.h"

namespace quillon {

// Gives -1 while no skin is loaded, which the mouse handlers take as no window to drag.
int TQuillonForm::TrackPointer(int x, int y, int mode) {
    if (!SkinLoaded) return -1;
    EnsureScene();
    return quillon::TrackPointer(*this, TheCompositor(), Pointer, x, y, mode);
}

void TQuillonForm::MagnifyAt(int x, int y) {
    if (ZoomForm && ZoomForm->isVisible()) ZoomForm->Magnify(x, y);
}

void TQuillonForm::ImageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                                      int y) {
    // The press is tracked for every button, so the right one still gets pointer feedback; its
    // drag is cancelled afterwards.
    Drag.DragWindow = TrackPointer(x, y, PointerPress);
    MagnifyAt(x, y);
    // The right button never drags.
    if (button == Qt::RightButton) Drag.DragWindow = -1;
    if (Drag.DragWindow == -1) return;
    SceneChanged(BeginDrag(*this, Scene(), Drag, Drag.DragWindow, x, y));
}

void TQuillonForm::ImageBackMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                                      int y) {
    // While a window is dragged the pointer is not tracked, and the drag alone changes the scene.
    // With the left button held but no drag, tracking goes on as a press.
    if (Drag.DragWindow != -1) {
        SceneChanged(DragTo(*this, Scene(), Drag, x, y));
    } else {
        TrackPointer(x, y, (buttons & Qt::LeftButton) ? PointerPress : PointerHover);
    }
    MagnifyAt(x, y);
}

void TQuillonForm::ImageBackMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                                    int y) {
    TrackPointer(x, y, button == Qt::RightButton ? PointerRefresh : PointerHover);
    MagnifyAt(x, y);
    // The release of any button ends the drag.
    EndDrag(Drag);
}

}  // namespace quillon
