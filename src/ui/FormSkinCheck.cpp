// The skin file check: open failures, wrong depths and sizes, damaged pictures and a stray
// Thumbs.db, each reported with the choice to go on checking; the findings about the folder
// as a whole, and all the others again, in the check report.
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "session/FindingText.h"
#include "ui/CheckReport.h"
#include "ui/QuillonForm.h"

namespace quillon {

bool TQuillonForm::ReportFinding(const Finding& finding) {
    if (!N256C1->isChecked()) return false;
    const AnsiString text = FindingMessage(finding, texts_);
    // Often many at once: they are for the report, not one box each.
    if (text.empty()) return true;
    switch (DialogSeam().Confirm(text)) {
        case Dialogs::Answer::Yes:
            return true;
        case Dialogs::Answer::No:
            // Ends the check for the rest of this load and the loads after it.
            N256C1->setChecked(false);
            return false;
        case Dialogs::Answer::Closed:
            // Only this load's questions end: the check stays on for the next.
            return false;
    }
    return false;
}

void TQuillonForm::AskAboutFindings() {
    for (const Finding& finding : session_->Findings()) {
        if (!ReportFinding(finding)) return;
    }
}

void TQuillonForm::Report1Click() {
    if (!CheckReport) {
        CheckReport = new TCheckReport(this);
        CheckReport->SceneWindows = [this] { return SceneWindowsOnScreen(); };
    }
    RefreshCheckReport();
    CheckReport->show();
    CheckReport->raise();
}

void TQuillonForm::RefreshCheckReport() {
    if (!CheckReport) return;
    CheckReport->ShowFindings(session_->Findings(), texts_, session_->DefinitionsName());
}

}  // namespace quillon
