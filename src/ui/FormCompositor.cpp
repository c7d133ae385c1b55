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
    if (compare_.Shown) compare_.Shown->ScenesChanged();
}

void TQuillonForm::ProgressStart(int maximum) {
    delete progress_.Bar;
    progress_.Bar = nullptr;
    progress_.Maximum = maximum;
    progress_.Done = 0;
    progress_.Clock.start();
    // A live reload is usually over before a bar could be seen; it would only flash.
    if (!follow_.Reloading) progress_.Bar = CreateProgressBar(maximum);
}

void TQuillonForm::ProgressStep() {
    ++progress_.Done;
    if (!progress_.Bar && follow_.Reloading &&
        progress_.Clock.elapsed() > kQuietProgressMilliseconds) {
        progress_.Bar = CreateProgressBar(progress_.Maximum);
        progress_.Bar->setValue(progress_.Done - 1);
    }
    StepProgressBar(progress_.Bar);
}

void TQuillonForm::ProgressEnd() {
    delete progress_.Bar;
    progress_.Bar = nullptr;
    // A whole new scene (another set): the zoom window shows it at once. A live reload ends
    // its progress more than once on its way and refreshes the zoom window when it is over.
    if (ZoomForm && !follow_.Reloading) ZoomForm->RefreshFromScene();
}

}  // namespace quillon
