// Loading a skin folder into the main window.
#include <QApplication>
#include <QProgressBar>

#include "definition/Messages.h"
#include "platform/Paths.h"
#include "shell/QuillonForm.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// The load's progress bar and the check's reports.
class FormLoadHost : public SkinLoadHost {
public:
    explicit FormLoadHost(TQuillonForm& form) : form_(form) {}
    // Runs when the host goes out of scope at the end of LoadSkin's inner block. Deleting the bar
    // also detaches it from its Qt parent, and a null bar_ is harmless if ProgressStart was never
    // called.
    ~FormLoadHost() override { delete bar_; }

    void ProgressStart(int maximum) override { bar_ = form_.CreateProgressBar(maximum); }
    void ProgressStep() override { TQuillonForm::StepProgressBar(bar_); }
    // The reason is dropped here, so the form's report gets just the file.
    void OpenFailure(const FileNameSize& file, LoadFailure) override {
        form_.ReportOpenFailure(file);
    }
    void Findings(const FileNameSize& file, int findings) override {
        form_.ReportFindings(file, findings);
    }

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
    // Paints at once; update() would wait until control returns to the event loop.
    bar->repaint();
    return bar;
}

void TQuillonForm::StepProgressBar(QProgressBar* bar) {
    if (!bar) return;
    bar->setValue(bar->value() + 1);
    bar->repaint();
}

void TQuillonForm::LoadSkin() {
    // Cleared first, so the early return below leaves the form marked as having no skin loaded.
    SkinLoaded = false;
    for (SkinFile& file : SkinFiles) file.Bitmap.reset();
    SkinFiles.clear();
    if (ColorChipIndex == -1 && !ReadSetting()) return;
    ExeDir = CompanionDir();
    {
        CaseInsensitiveLookup lookup;
        FormLoadHost host(*this);
        LoadSkinPictures(*this, host, lookup);
        // Comes after the pictures because declining one of their reports unchecks N256C1, which
        // then skips this check too.
        if (N256C1->isChecked()) CheckStrayFiles(SkinDir, SkinBasicDir);
        try {
            SampleChipColors(*this);
            // Set before ApplyCheckedSet runs; an exception from there lands in the catch below,
            // which takes it back.
            SkinLoaded = true;
            for (QAction* item : {R1, Z1, Show1->menuAction(), S1->menuAction(), M2, H1}) {
                item->setEnabled(true);
            }
            ApplyCheckedSet();
        } catch (...) {
            DialogSeam().ShowMessage(MessageTable[16]);
            SkinLoaded = false;
        }
    }
}

}  // namespace quillon
