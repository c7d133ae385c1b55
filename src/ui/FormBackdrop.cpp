// The backdrop and mascot commands.
#include "platform/CodePage.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::H1Click() {
    if (!OpenPictureDialog1.Execute(DialogSeam())) return;
    if (const std::string why = session_->SetBackdropFile(OpenPictureDialog1.FileName);
        !why.empty()) {
        // The old backdrop stays and nothing is redrawn. The system's reason names the file.
        DialogSeam().ShowMessage(texts_[MoreText::BackdropUnreadable] + "\n" + Utf8ToCp932(why));
        return;
    }
    ApplyCheckedSet();
}

void TQuillonForm::M2Click() {
    // The click has already flipped the mark.
    ApplyCheckedSet();
}

}  // namespace quillon
