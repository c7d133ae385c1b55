// Pointer feedback and dragging on the scene.
#include "shell/QuillonForm.h"

namespace quillon {

void TQuillonForm::ImageBackMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TQuillonForm::ImageBackMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}
void TQuillonForm::ImageBackMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

}  // namespace quillon
