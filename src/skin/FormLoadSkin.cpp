// Reading the definitions and loading a skin folder.
#include "shell/QuillonForm.h"

namespace quillon {

bool TQuillonForm::ReadSetting() { return false; }
void TQuillonForm::LoadSkin() {}

}  // namespace quillon
