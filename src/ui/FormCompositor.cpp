// The main window's view of the session's drawing: the scene it shows, the progress bar
// of a full redraw, and the message for a part that cannot be drawn.
#include <QProgressBar>

#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

void TQuillonForm::SceneChanged(const Rect& area) { ImageBack->Changed(area); }

void TQuillonForm::ProgressStart(int maximum) {
    delete redrawBar_;
    redrawBar_ = CreateProgressBar(maximum);
}

void TQuillonForm::ProgressStep() { StepProgressBar(redrawBar_); }

void TQuillonForm::ProgressEnd() {
    delete redrawBar_;
    redrawBar_ = nullptr;
}

void TQuillonForm::UnknownMode(const DrawError&) {
    DialogSeam().ShowMessage(UnknownModeMessage(texts_));
}

}  // namespace quillon
