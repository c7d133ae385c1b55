// Loading a skin folder into the main window.
#include <QProgressBar>

#include "definition/Messages.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

// The load's progress bar and the check's reports.
class FormLoadObserver : public LoadObserver {
public:
    explicit FormLoadObserver(TQuillonForm& form) : form_(form) {}
    ~FormLoadObserver() override { delete bar_; }

    void ProgressStart(int maximum) override { bar_ = form_.CreateProgressBar(maximum); }
    void ProgressStep() override { TQuillonForm::StepProgressBar(bar_); }
    void Found(const Finding& finding) override { form_.ReportFinding(finding); }

private:
    TQuillonForm& form_;
    QProgressBar* bar_ = nullptr;
};

}  // namespace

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
    for (QAction* item : {R1, Z1, Show1->menuAction(), S1->menuAction(), M2, H1}) {
        item->setEnabled(true);
    }
}

void TQuillonForm::LoadSkin() {
    LoadResult result;
    {
        FormLoadObserver observer(*this);
        result = session_->Load(observer);
    }
    if (result.DefinitionsRead) RebuildShowMenu();
    // From now on the files of this skin are followed, also after a failed load: the
    // author may be about to mend what failed.
    following_ = true;
    ShowReloadProblem({});
    WatchSkin();
    RefreshCheckReport();
    switch (result.Result) {
        case LoadResult::Outcome::DefinitionError:
            DialogSeam().ShowMessage(DefinitionErrorMessage(result.Definitions, texts_));
            return;
        case LoadResult::Outcome::NoColorChip:
            DialogSeam().ShowMessage(texts_[16]);
            return;
        case LoadResult::Outcome::Loaded: break;
    }
    EnableSkinCommands();
    ApplyCheckedSet();
}

}  // namespace quillon
