// The skin file check: open failures, wrong depths and sizes, damaged pictures and a stray
// Thumbs.db, each reported with the choice to go on checking; the findings about the folder
// as a whole, and all the others again, in the check report.
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "ui/CheckReport.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

// The lines of a report joined by line feeds, with none at the end.
AnsiString Lines(std::initializer_list<AnsiString> lines) {
    AnsiString text;
    bool first = true;
    for (const AnsiString& line : lines) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

}  // namespace

void TQuillonForm::ReportFinding(const Finding& finding) {
    if (!N256C1->isChecked()) return;
    const FileNameSize& file = finding.File;
    AnsiString text;
    switch (finding.Problem) {
        case Finding::Kind::Unreadable:
            text = Lines({texts_[9], file.Name, texts_[11]});
            break;
        case Finding::Kind::Depth:
            text = Lines({texts_[12], file.Name, texts_[11]});
            break;
        case Finding::Kind::Size: {
            const AnsiString size = " W=" + std::to_string(file.Width) + "dot H=" +
                                    std::to_string(file.Height) + "dot";
            text = Lines({texts_[13], file.Name, size, texts_[11]});
            break;
        }
        case Finding::Kind::Stray:
            text = Lines({texts_[14], texts_[15], "", texts_[11]});
            break;
        case Finding::Kind::Damaged:
            text = Lines({texts_[MoreText::PictureDamaged], file.Name, texts_[11]});
            break;
        case Finding::Kind::Unused:
        case Finding::Kind::Clipped:
            // Often many at once: they are for the report, not one box each.
            return;
    }
    // Answering No ends the check for the rest of this load and the loads after it.
    if (!DialogSeam().Confirm(text)) N256C1->setChecked(false);
}

void TQuillonForm::AskAboutFindings() {
    for (const Finding& finding : session_->Findings()) {
        if (!N256C1->isChecked()) return;
        ReportFinding(finding);
    }
}

void TQuillonForm::Report1Click() {
    if (!CheckReport) CheckReport = new TCheckReport(this);
    RefreshCheckReport();
    CheckReport->show();
    CheckReport->raise();
}

void TQuillonForm::RefreshCheckReport() {
    if (!CheckReport) return;
    CheckReport->ShowFindings(session_->Findings(), texts_,
                              LastPathComponent(session_->Paths().Definitions));
}

}  // namespace quillon
