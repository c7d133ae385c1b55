// Pointer feedback and dragging on the scene.
#include "diff/Comparison.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

// Keeps the last position and, apart from it, the last place where the pointer stayed for at least
// RestMilliseconds. If it waits that long at (10, 20) and then jumps to (200, 5), Resting becomes
// (10, 20) and Last becomes (200, 5).
void TQuillonForm::NotePointer(int x, int y) {
    if (!pointer_.Clock.isValid()) pointer_.Clock.start();
    const qint64 now = pointer_.Clock.elapsed();
    if (pointer_.Last && now - pointer_.LastMove >= RestMilliseconds)
        pointer_.Resting = pointer_.Last;
    pointer_.Last = QPoint(x, y);
    pointer_.LastMove = now;
    pointer_.OnScene = true;
}

void TQuillonForm::PointerLeft() {
    // A menu opening over the scene counts too: the pointer is on no button any more.
    if (compare_.Shown) {
        compare_.Shown->PointerLeft();
    } else {
        session_->PointerLeft();
    }
    if (ZoomForm && ZoomForm->isVisible()) ZoomForm->RefreshFromScene();
    // No further move will come to record this rest, so it is taken here; OnScene is cleared only
    // afterwards because the test needs it.
    if (pointer_.Last && pointer_.OnScene &&
        pointer_.Clock.elapsed() - pointer_.LastMove >= RestMilliseconds) {
        pointer_.Resting = pointer_.Last;
    }
    pointer_.OnScene = false;
}

// Prefers where the pointer rests now, then its last rest, then its last position, then the
// corner. Testing Last first keeps elapsed from being asked of a clock not yet started.
QPoint TQuillonForm::RestingPointer() const {
    if (pointer_.Last && pointer_.OnScene &&
        pointer_.Clock.elapsed() - pointer_.LastMove >= RestMilliseconds) {
        return *pointer_.Last;
    }
    return pointer_.Resting.value_or(pointer_.Last.value_or(QPoint(0, 0)));
}

void TQuillonForm::MagnifyAt(int x, int y) {
    NotePointer(x, y);
    if (ZoomForm && ZoomForm->isVisible()) ZoomForm->Magnify(x, y);
}

// Last is kept after the pointer leaves, so the middle of the scene serves only until the first
// pointer event.
QPoint TQuillonForm::ZoomCentre() const {
    if (pointer_.Last) return *pointer_.Last;
    return QPoint(Scene().Width() / 2, Scene().Height() / 2);
}

void TQuillonForm::ImageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y) {
    // Noted here as well because the Ctrl branch returns before MagnifyAt.
    NotePointer(x, y);
    if (button == Qt::LeftButton && shift.testFlag(Qt::ControlModifier)) {
        EditPictureAt(x, y);
        return;
    }
    // Both sides of a comparison answer the pointer alike: a window dragged on one is
    // dragged on the other.
    if (compare_.Shown) {
        compare_.Shown->PointerDown(x, y, button == Qt::RightButton);
    } else {
        session_->PointerDown(x, y, button == Qt::RightButton);
    }
    MagnifyAt(x, y);
}

void TQuillonForm::ImageBackMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                                      int y) {
    // Looks at the left button alone: moving with only the right one down does not count as held.
    const bool held = (buttons & Qt::LeftButton) != 0;
    if (compare_.Shown) {
        compare_.Shown->PointerMove(x, y, held);
    } else {
        session_->PointerMove(x, y, held);
    }
    MagnifyAt(x, y);
}

void TQuillonForm::ImageBackMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (compare_.Shown) {
        compare_.Shown->PointerUp(x, y, button == Qt::RightButton);
    } else {
        session_->PointerUp(x, y, button == Qt::RightButton);
    }
    MagnifyAt(x, y);
}

}  // namespace quillon
