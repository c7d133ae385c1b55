// Pointer feedback and dragging on the scene.
#include "diff/Comparison.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

void TQuillonForm::NotePointer(int x, int y) {
    if (!pointerClock_.isValid()) pointerClock_.start();
    const qint64 now = pointerClock_.elapsed();
    if (lastPointer_ && now - lastPointerMove_ >= RestMilliseconds) restPointer_ = lastPointer_;
    lastPointer_ = QPoint(x, y);
    lastPointerMove_ = now;
    pointerOnScene_ = true;
}

void TQuillonForm::PointerLeft() {
    // A menu opening over the scene counts too: the pointer is on no button any more.
    if (comparison_) {
        comparison_->PointerLeft();
    } else {
        session_->PointerLeft();
    }
    if (ZoomForm && ZoomForm->isVisible()) ZoomForm->RefreshFromScene();
    if (lastPointer_ && pointerOnScene_ &&
        pointerClock_.elapsed() - lastPointerMove_ >= RestMilliseconds) {
        restPointer_ = lastPointer_;
    }
    pointerOnScene_ = false;
}

QPoint TQuillonForm::RestingPointer() const {
    if (lastPointer_ && pointerOnScene_ &&
        pointerClock_.elapsed() - lastPointerMove_ >= RestMilliseconds) {
        return *lastPointer_;
    }
    return restPointer_.value_or(lastPointer_.value_or(QPoint(0, 0)));
}

void TQuillonForm::MagnifyAt(int x, int y) {
    NotePointer(x, y);
    if (ZoomForm && ZoomForm->isVisible()) ZoomForm->Magnify(x, y);
}

QPoint TQuillonForm::ZoomCentre() const {
    if (lastPointer_) return *lastPointer_;
    return QPoint(Scene().Width() / 2, Scene().Height() / 2);
}

void TQuillonForm::ImageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y) {
    NotePointer(x, y);
    if (button == Qt::LeftButton && shift.testFlag(Qt::ControlModifier)) {
        EditPictureAt(x, y);
        return;
    }
    // Both sides of a comparison answer the pointer alike: a window dragged on one is
    // dragged on the other.
    if (comparison_) {
        comparison_->PointerDown(x, y, button == Qt::RightButton);
    } else {
        session_->PointerDown(x, y, button == Qt::RightButton);
    }
    MagnifyAt(x, y);
}

void TQuillonForm::ImageBackMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                                      int y) {
    const bool held = (buttons & Qt::LeftButton) != 0;
    if (comparison_) {
        comparison_->PointerMove(x, y, held);
    } else {
        session_->PointerMove(x, y, held);
    }
    MagnifyAt(x, y);
}

void TQuillonForm::ImageBackMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (comparison_) {
        comparison_->PointerUp(x, y, button == Qt::RightButton);
    } else {
        session_->PointerUp(x, y, button == Qt::RightButton);
    }
    MagnifyAt(x, y);
}

}  // namespace quillon
