// The backdrop and mascot commands.
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "scene/Backdrop.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::H1Click() {
    if (!OpenPictureDialog1.Execute(DialogSeam())) return;
    std::unique_ptr<Bitmap> picture;
    try {
        picture = ReadBackdropPicture(OpenPictureDialog1.FileName);
    } catch (const PlatformError& e) {
        // The old backdrop stays and nothing is redrawn. The system's reason names the file.
        DialogSeam().ShowMessage(texts_[MoreText::BackdropUnreadable] + "\n" +
                                 Utf8ToCp932(e.what()));
        return;
    }
    session_->SetBackdropPicture(*picture, OpenPictureDialog1.FileName);
    ApplyCheckedSet();
}

void TQuillonForm::M2Click() {
    // The click has already flipped the mark.
    ApplyCheckedSet();
}

}  // namespace quillon
