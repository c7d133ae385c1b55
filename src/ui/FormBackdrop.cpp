// The backdrop and mascot commands.
#include "scene/Backdrop.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::H1Click() {
    if (!OpenPictureDialog1.Execute(DialogSeam())) return;
    // An unreadable picture throws here: the old backdrop stays and nothing is redrawn.
    std::unique_ptr<Bitmap> picture = ReadBackdropPicture(OpenPictureDialog1.FileName);
    session_->SetBackdropPicture(*picture, OpenPictureDialog1.FileName);
    ApplyCheckedSet();
}

void TQuillonForm::M2Click() {
    // The click has already flipped the mark.
    ApplyCheckedSet();
}

}  // namespace quillon
