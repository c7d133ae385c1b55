// The main window's view of the session's drawing: the scene it shows, the progress bar
// of a full redraw, and the message for a part that cannot be drawn.
#include <QProgressBar>

#include "platform/Paths.h"
#include "ui/QtText.h"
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
    // A whole new scene (a reload, another set): the zoom window shows it at once.
    if (ZoomForm) ZoomForm->RefreshFromScene();
}

void TQuillonForm::UnknownMode(const DrawError& error) {
    if (liveReloading_) {
        // Said once the reload ends, with the place the message itself does not name.
        QString text = ToQString(UnknownModeMessage(texts_));
        text.replace(QLatin1Char('\n'), QStringLiteral(": "));
        drawProblem_ = PathToQString(LastPathComponent(session_->Paths().Definitions)) +
                       QStringLiteral(":%1: ").arg(error.Line) + text;
        return;
    }
    DialogSeam().ShowMessage(UnknownModeMessage(texts_));
}

}  // namespace quillon
