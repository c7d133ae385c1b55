// Layout sets and the View menu.
#include "shell/QuillonForm.h"

namespace quillon {

void TQuillonForm::NSetClick(QAction*) {}
void TQuillonForm::ApplyCheckedSet() {}
void TQuillonForm::S2Click() {}
void TQuillonForm::NShowWindowClick(QAction*) {}

}  // namespace quillon
