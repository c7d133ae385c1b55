// Loading a skin folder into the main window.
#include <QProgressBar>

#include "definition/Messages.h"
#include "ui/QuillonForm.h"

namespace quillon {

QProgressBar* TQuillonForm::CreateProgressBar(int maximum) {
    auto* bar = new QProgressBar(centralWidget());
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->hide();
    bar->setGeometry(156, 224, 297, 21);
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->show();
    bar->raise();
    bar->repaint();
    return bar;
}

void TQuillonForm::StepProgressBar(QProgressBar* bar) {
    if (!bar) return;
    bar->setValue(bar->value() + 1);
    bar->repaint();
}

void TQuillonForm::EnableSkinCommands() {
    for (QAction* item : {R1, Z1, Show1->menuAction(), S1->menuAction(), M2, H1, Compare1}) {
        item->setEnabled(true);
    }
}

void TQuillonForm::LoadSkin() {
    // The session reads everything and asks nothing; the questions come after.
    const LoadResult result = session_->Load();
    if (result.DefinitionsRead) RebuildShowMenu();
    ReadCaptionAgain();
    // From now on the files of this skin are followed, also after a failed load: the
    // author may be about to mend what failed. Watched before any question is asked, so
    // that a change made while one is open is seen.
    following_ = true;
    changedPaths_.clear();
    changedEverything_ = false;
    // What is wrong now, as a check of the files would say it, whatever the load kept.
    ShowStandingProblem();
    WatchSkin();
    RefreshCheckReport();
    AskAboutFindings();
    if (result.Result != LoadResult::Outcome::Loaded) {
        // Nothing to compare with until a skin loads.
        Compare1->setEnabled(false);
        StopComparing();
    }
    switch (result.Result) {
        case LoadResult::Outcome::DefinitionError:
            DialogSeam().ShowMessage(DefinitionErrorMessage(result.Definitions, texts_));
            return;
        case LoadResult::Outcome::NoColorChip:
            DialogSeam().ShowMessage(texts_[Message::LoadFailed]);
            return;
        case LoadResult::Outcome::Loaded:
            break;
    }
    EnableSkinCommands();
    ApplyCheckedSet();
}

}  // namespace quillon
