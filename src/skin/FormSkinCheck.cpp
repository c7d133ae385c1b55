// The skin file check: open failures, wrong depths and sizes, and a stray Thumbs.db, each
// reported with the choice to go on checking.
#include "definition/Messages.h"
#include "platform/Paths.h"
#include "shell/QuillonForm.h"
#include "skin/LoadImageFile.h"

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

void TQuillonForm::ReportOpenFailure(const FileNameSize& file) {
    if (!N256C1->isChecked()) return;
    // A file without an expected size may be missing.
    if (file.Width == 0 || file.Height == 0) return;
    if (!DialogSeam().Confirm(Lines({MessageTable[9], file.Name, MessageTable[11]}))) {
        N256C1->setChecked(false);
    }
}

void TQuillonForm::ReportFindings(const FileNameSize& file, int findings) {
    if (!N256C1->isChecked()) return;
    if (findings & FindingDepth) {
        if (!DialogSeam().Confirm(Lines({MessageTable[12], file.Name, MessageTable[11]}))) {
            N256C1->setChecked(false);
        }
    }
    if ((findings & FindingSize) && N256C1->isChecked()) {
        const AnsiString size = " W=" + std::to_string(file.Width) + "dot H=" +
                                std::to_string(file.Height) + "dot";
        if (!DialogSeam().Confirm(Lines({MessageTable[13], file.Name, size, MessageTable[11]}))) {
            N256C1->setChecked(false);
        }
    }
}

void TQuillonForm::CheckStrayFiles(const std::string& skinDir, const std::string& skinBasicDir) {
    CaseInsensitiveLookup lookup;
    const bool stray =
        lookup.IsFile(skinDir + "Thumbs.db") || lookup.IsFile(skinBasicDir + "Thumbs.db");
    if (!stray) return;
    if (!DialogSeam().Confirm(Lines({MessageTable[14], MessageTable[15], "", MessageTable[11]}))) {
        N256C1->setChecked(false);
    }
}

}  // namespace quillon
