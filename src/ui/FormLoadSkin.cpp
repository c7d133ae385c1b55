// Loading a skin folder into the main window.
#include <QProgressBar>

#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "session/FolderLoad.h"
#include "session/SkinArchive.h"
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
    for (QAction* item : {R1, Z1, Show1->menuAction(), S1->menuAction(), M2, H1, Compare1,
                          CompareArchive1, Pack1}) {
        item->setEnabled(true);
    }
}

void TQuillonForm::LoadSkin() {
    // The session reads everything and asks nothing; the questions come after.
    const FolderLoadProblem problem = LoadSessionFolder(*session_);
    if (problem.DefinitionsRead) RebuildShowMenu();
    ReadCaptionAgain();
    // From now on the files of this skin are followed, also after a failed load: the
    // author may be about to mend what failed. Watched before any question is asked, so
    // that a change made while one is open is seen.
    follow_.Following = true;
    follow_.ChangedPaths.clear();
    follow_.ChangedEverything = false;
    // What is wrong now, as a check of the files would say it, whatever the load kept.
    ShowStandingProblem();
    WatchSkin();
    RefreshCheckReport();
    AskAboutFindings();
    if (problem.What != FolderLoadProblem::Kind::None) {
        // Nothing to compare with until a skin loads.
        Compare1->setEnabled(false);
        Pack1->setEnabled(false);
        CompareArchive1->setEnabled(false);
        StopComparing();
        std::string skin = session_->Model().SkinDir;
        while (skin.size() > 1 && skin.ends_with('/')) skin.pop_back();
        // An archive of several skins: the user picks one.
        if (session_->Archive()) {
            if (const std::optional<std::string> place =
                    ChooseSkinInArchive(problem, session_->Archive()->Given())) {
                if (place->empty()) return;
                ApplySkinFolder(*place);
                LoadSkin();
                return;
            }
        }
        // Said as the command line and the page say it, of the place the user named.
        const FolderLoadMessage said = DescribeFolderLoadProblem(
            problem, texts_, session_->ShownPath(skin), session_->Paths().Definitions);
        DialogSeam().ShowMessage(said.Place.empty() ? said.Text
                                                    : said.Text + "\n" + Utf8ToCp932(said.Place));
        return;
    }
    EnableSkinCommands();
    ApplyCheckedSet();
}

}  // namespace quillon
