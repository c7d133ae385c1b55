// The backdrop and mascot commands.
#include "shell/QuillonForm.h"

namespace quillon {

void TQuillonForm::H1Click() {}
void TQuillonForm::M2Click() {}

}  // namespace quillon
