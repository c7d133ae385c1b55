// The main window's view of the session's work: the scene it shows and the progress bar of
// a load or a full redraw.
#include <QProgressBar>

#include "diff/Comparison.h"
#include "platform/Paths.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

// A live reload that takes longer than this shows its progress after all.
constexpr int kQuietProgressMilliseconds = 500;

}  // namespace

// Either side of a comparison tells its changes here.
void TQuillonForm::SceneChanged(const Rect& area) {
    ImageBack->Changed(area);
    if (comparison_) comparison_->ScenesChanged();
}

void TQuillonForm::ProgressStart(int maximum) {
    delete redrawBar_;
    redrawBar_ = nullptr;
    progressMaximum_ = maximum;
    progressDone_ = 0;
    progressClock_.start();
    // A live reload is usually over before a bar could be seen; it would only flash.
    if (!liveReloading_) redrawBar_ = CreateProgressBar(maximum);
}

void TQuillonForm::ProgressStep() {
    ++progressDone_;
    if (!redrawBar_ && liveReloading_ && progressClock_.elapsed() > kQuietProgressMilliseconds) {
        redrawBar_ = CreateProgressBar(progressMaximum_);
        redrawBar_->setValue(progressDone_ - 1);
    }
    StepProgressBar(redrawBar_);
}

void TQuillonForm::ProgressEnd() {
    delete redrawBar_;
    redrawBar_ = nullptr;
    // A whole new scene (another set): the zoom window shows it at once. A live reload ends
    // its progress more than once on its way and refreshes the zoom window when it is over.
    if (ZoomForm && !liveReloading_) ZoomForm->RefreshFromScene();
}

}  // namespace quillon
