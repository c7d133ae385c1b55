// Skin archives in the main window: opening one from the File menu, comparing with one, and
// choosing among the skins of an archive that holds several.
#include <QAction>
#include <QMenu>

#include "platform/CodePage.h"
#include "session/FolderLoad.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

// A menu caption as a dialog's title: without its accelerator and its dots.
AnsiString TitleOf(AnsiString caption) {
    for (std::size_t at; (at = caption.find("(&")) != AnsiString::npos && at + 3 < caption.size() &&
                         caption[at + 3] == ')';)
        caption.erase(at, 4);
    std::erase(caption, '&');
    while (caption.ends_with("...")) caption.resize(caption.size() - 3);
    return caption;
}

// The folder a chosen file lies in, for the dialog's next start.
std::string FolderOfFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void TQuillonForm::CreateArchiveItems() {
    OpenArchive1 = new QAction(ToQString(texts_[MoreText::OpenArchive]), this);
    OpenArchive1->setObjectName(QStringLiteral("OpenArchive1"));
    File1->insertAction(CompareBar1, OpenArchive1);
    CompareArchive1 = new QAction(ToQString(texts_[MoreText::CompareArchive]), this);
    CompareArchive1->setObjectName(QStringLiteral("CompareArchive1"));
    CompareArchive1->setEnabled(false);
    File1->insertAction(Flip1, CompareArchive1);
    Connect(OpenArchive1, &TQuillonForm::OpenArchive1Click);
    Connect(CompareArchive1, &TQuillonForm::CompareArchive1Click);
}

void TQuillonForm::ShowArchiveItemTexts() {
    OpenArchive1->setText(ToQString(texts_[MoreText::OpenArchive]));
    CompareArchive1->setText(ToQString(texts_[MoreText::CompareArchive]));
}

AnsiString TQuillonForm::ArchiveFilter() const {
    // Authors' archives come from Windows, where the endings are often in capitals.
    return texts_[MoreText::ArchiveFilterName] +
           "(*.zip,*.lzh,*.lha,*.7z,*.rar)|*.zip;*.lzh;*.lha;*.7z;*.rar;*.ZIP;*.LZH;*.LHA;*.7Z;"
           "*.RAR";
}

void TQuillonForm::OpenArchive1Click() {
    const std::string start =
        RememberedArchiveDir.empty() ? std::string(RememberedDir1) : RememberedArchiveDir;
    const std::optional<std::string> chosen =
        DialogSeam().OpenFile(TitleOf(texts_[MoreText::OpenArchive]), ArchiveFilter(), start);
    if (!chosen) return;
    RememberedArchiveDir = FolderOfFile(*chosen);
    ApplySkinFolder(*chosen);
    LoadSkin();
}

void TQuillonForm::CompareArchive1Click() {
    if (!session_->Model().SkinLoaded) return;
    std::string start = compare_.LastArchiveDir;
    if (start.empty()) {
        start = RememberedArchiveDir.empty() ? std::string(RememberedDir1) : RememberedArchiveDir;
    }
    const std::optional<std::string> chosen =
        DialogSeam().OpenFile(TitleOf(texts_[MoreText::CompareArchive]), ArchiveFilter(), start);
    if (!chosen) return;
    compare_.LastArchiveDir = FolderOfFile(*chosen);
    CompareWith(*chosen);
}

std::optional<std::string> TQuillonForm::ChooseSkinInArchive(const FolderLoadProblem& problem,
                                                             const std::string& archive) {
    if (problem.What != FolderLoadProblem::Kind::Archive ||
        problem.Archive.What != ArchiveProblem::Kind::SeveralSkins)
        return std::nullopt;
    std::vector<std::string> items;
    for (const std::string& skin : problem.Archive.Skins)
        items.push_back(skin.empty() ? "." : skin);
    const std::optional<int> chosen =
        DialogSeam().ChooseOne(texts_[MoreText::ChooseSkinInArchive], items);
    // Cancelled: nothing is said, the user has seen what the archive holds.
    if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= items.size())
        return std::string();
    return archive + "::" + items[static_cast<std::size_t>(*chosen)];
}

}  // namespace quillon
