// File > Pack for handing out: the archive an author ships, made by the core as the command
// line's --pack makes it, here after a question when the check has findings.
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "session/SkinPack.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

// The archive's one time as for the command line; a SOURCE_DATE_EPOCH that is no number
// of seconds leaves it to the newest file's.
std::optional<std::int64_t> EpochFromEnvironment() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    return value ? ParseSourceDateEpoch(value) : std::nullopt;
}

}  // namespace

void TQuillonForm::CreatePackItem() {
    Pack1 = File1->addAction(ToQString(texts_[MoreText::PackItem]));
    Pack1->setObjectName(QStringLiteral("Pack1"));
    Pack1->setEnabled(false);
}

void TQuillonForm::Pack1Click() {
    const std::size_t findings = session_->Findings().size();
    if (findings > 0 &&
        DialogSeam().Confirm(FillPlaceholders(texts_[MoreText::PackAskFindings],
                                              std::to_string(findings))) != Dialogs::Answer::Yes) {
        return;
    }
    std::string skinDir = session_->Model().SkinDir;
    if (skinDir.ends_with('/')) skinDir.pop_back();
    const std::string suggested = skinDir + ".zip";
    const std::optional<std::string> chosen = DialogSeam().SaveFile(
        texts_[MoreText::PackDialogTitle], Utf8ToCp932("ZIP(*.zip)|*.zip"), suggested);
    if (!chosen) return;
    PackOptions options;
    options.Timestamp = EpochFromEnvironment();
    const PackResult packed = PackSkin(*session_, options);
    auto say = [this](const AnsiString& text, const std::string& place) {
        DialogSeam().ShowMessage(place.empty() ? text : text + "\n" + Utf8ToCp932(place));
    };
    if (packed.Result != PackResult::Outcome::Packed) {
        const PackProblemText said = DescribePackProblem(packed, texts_);
        say(said.Text, said.Place);
        return;
    }
    if (ReplacesAnyOf(*chosen, packed.Sources)) {
        say(texts_[MoreText::PackOverSkin], *chosen);
        return;
    }
    if (std::string why; !ReplaceFileContents(*chosen, packed.Bytes, &why)) {
        say(texts_[MoreText::PackUnwritable], *chosen + " (" + why + ")");
        return;
    }
    FollowNotice notice;
    notice.What = FollowNotice::Kind::Packed;
    notice.Count = PackedFileCount(packed);
    notice.Detail = *chosen;
    ShowNotice(notice);
}

}  // namespace quillon
