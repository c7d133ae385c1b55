// Comparing the skin shown with an older version of it, in the main window.
#include "diff/Comparison.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "session/SourceLine.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

// Runs the side-by-side comparison of the loaded skin with another copy of it. One comparison at a
// time lives in compare_.Shown, which is null while none is open, and each handler tests it first
// or goes through OpenComparison. The menu handlers change that object's state, then ShowCompared
// carries the state to the menu marks, the picture, the caption and the zoom window. A new
// comparison is loaded completely before it replaces the previous one, and StopComparing returns
// the window to the session's own scene.
void TQuillonForm::CreateCompareItems() {
    // CreateArchiveItems inserts its items before CompareBar1 and Flip1, so both must exist before
    // it runs.
    CompareBar1 = File1->addSeparator();
    Compare1 = File1->addAction(ToQString(texts_[MoreText::CompareWith]));
    Flip1 = File1->addAction(ToQString(texts_[MoreText::ShowOldSide]));
    // Flipping is what a reviewer does most, with the eyes on the scene.
    Flip1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    Flip1->setCheckable(true);
    Marks1 = File1->addAction(ToQString(texts_[MoreText::MarkChanges]));
    Marks1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    Marks1->setCheckable(true);
    StopCompare1 = File1->addAction(ToQString(texts_[MoreText::StopComparing]));
    const std::pair<QAction*, const char*> names[] = {{CompareBar1, "CompareBar1"},
                                                      {Compare1, "Compare1"},
                                                      {Flip1, "Flip1"},
                                                      {Marks1, "Marks1"},
                                                      {StopCompare1, "StopCompare1"}};
    for (const auto& [item, name] : names) {
        item->setObjectName(QString::fromLatin1(name));
        // Flip1, Marks1 and StopCompare1 stay disabled until OpenComparison succeeds.
        item->setEnabled(false);
    }
    // Belonging to the window as well as the menu, the two shortcuts do not depend on the menu
    // bar.
    addAction(Flip1);
    addAction(Marks1);
}

const SkinSession& TQuillonForm::ShownSession() const {
    return compare_.Shown ? compare_.Shown->ShownSide() : *session_;
}

void TQuillonForm::Compare1Click() {
    if (!session_->Model().SkinLoaded) return;
    std::string preselect = compare_.LastFolder;
    if (preselect.empty()) {
        // Other versions of a skin usually lie beside it.
        std::string skin = session_->Model().SkinDir;
        while (skin.size() > 1 && skin.back() == '/') skin.pop_back();
        // "/skins/new/" has become "/skins/new" by now, and the cut after its last slash leaves
        // "/skins/". A name without any slash gives an empty preselection, since npos + 1 is 0.
        preselect = skin.substr(0, skin.find_last_of('/') + 1);
    }
    const std::optional<std::string> chosen =
        DialogSeam().BrowseFolder(texts_[MoreText::CompareFolderTitle], preselect);
    if (!chosen) return;
    // Remembered before the folder is opened, so the next dialog starts here even if this load
    // fails.
    compare_.LastFolder = *chosen;
    CompareWith(*chosen);
}

void TQuillonForm::CompareWith(const std::string& place) {
    if (!OpenComparison(place)) return;
    // Another comparison starts on the skin shown, as the first one did.
    compare_.Shown->ShowOld(false);
    // OpenComparison has already shown the comparison, but with the side carried over from the one
    // before; this second pass shows the reset side.
    ShowCompared();
    if (compare_.Shown->Same()) {
        FollowNotice notice;
        notice.What = FollowNotice::Kind::NoDifferences;
        ShowNotice(notice);
    } else if (Notice().What == FollowNotice::Kind::NoDifferences) {
        // Only the notice about equal skins is cleared; a notice of another kind stays.
        ShowNotice({});
    }
}

// Returns true only once the new comparison is in compare_.Shown. For an archive of several skins
// it calls itself with the chosen one, such as "old.zip::blue"; an empty choice means the user
// cancelled, which returns false without a message.
bool TQuillonForm::OpenComparison(const std::string& folder) {
    auto comparison = std::make_unique<SkinComparison>(*session_, *textRenderer_);
    comparison->Old().SetEvents(this);
    const FolderLoadProblem problem = comparison->Open(folder);
    if (problem.What != FolderLoadProblem::Kind::None) {
        // An archive of several skins: the user picks the old one.
        if (const std::optional<std::string> place = ChooseSkinInArchive(problem, folder))
            return !place->empty() && OpenComparison(*place);
        // Nothing of the old side was shown: the window stays as it was.
        SayCompareProblem(problem, folder);
        return false;
    }
    // A comparison shown before ends here; what it showed is kept.
    if (compare_.Shown) {
        comparison->ShowOld(compare_.Shown->OldShown());
        comparison->ShowMarks(compare_.Shown->MarksShown());
    }
    // ImageBack may still be showing a scene of the comparison that the next assignment destroys,
    // so it is moved to the session's scene first.
    ImageBack->Show(&session_->Scene());
    compare_.Shown = std::move(comparison);
    for (QAction* item : {Flip1, Marks1, StopCompare1}) item->setEnabled(true);
    ShowCompared();
    return true;
}

void TQuillonForm::SayCompareProblem(const FolderLoadProblem& problem, const std::string& folder) {
    const FolderLoadMessage said =
        DescribeFolderLoadProblem(problem, texts_, folder, session_->Paths().Definitions);
    // The dialog's text is CP932 while paths are UTF-8, so the folder is converted before it is
    // joined.
    AnsiString text = texts_[MoreText::OldSide] + " " + Utf8ToCp932(folder) + ":\n" + said.Text;
    // The folder is named already.
    if (!said.Place.empty() && said.Place != folder) text += "\n" + Utf8ToCp932(said.Place);
    DialogSeam().ShowMessage(text);
}

void TQuillonForm::Flip1Click() {
    if (!compare_.Shown) return;
    // The checkable item has flipped its mark before the click arrives.
    compare_.Shown->ShowOld(Flip1->isChecked());
    ShowCompared();
}

void TQuillonForm::Marks1Click() {
    if (!compare_.Shown) return;
    compare_.Shown->ShowMarks(Marks1->isChecked());
    ShowCompared();
}

void TQuillonForm::StopCompare1Click() { StopComparing(); }

void TQuillonForm::StopComparing() {
    for (QAction* item : {Flip1, Marks1, StopCompare1}) {
        item->setChecked(false);
        item->setEnabled(false);
    }
    if (!compare_.Shown) return;
    if (Notice().What == FollowNotice::Kind::NoDifferences) ShowNotice({});
    // The picture must leave the comparison's scene before reset destroys it. The caption comes
    // after, because ShowCaption adds the side for as long as compare_.Shown is set.
    ImageBack->Show(&session_->Scene());
    compare_.Shown.reset();
    ImageBack->Changed();
    ShowCaption();
    if (ZoomForm) ZoomForm->RefreshFromScene();
}

void TQuillonForm::ShowCompared() {
    if (!compare_.Shown) return;
    // The marks follow the comparison, as its side can change without a click on the item.
    Flip1->setChecked(compare_.Shown->OldShown());
    Marks1->setChecked(compare_.Shown->MarksShown());
    ImageBack->Show(&compare_.Shown->Shown());
    ImageBack->Changed();
    ShowCaption();
    if (ZoomForm) ZoomForm->RefreshFromScene();
}

void TQuillonForm::ReopenOldSide() {
    if (!compare_.Shown) return;
    // A copy, because OpenComparison destroys the comparison the name came from while replacing
    // it. If reopening fails or is cancelled, the comparison ends.
    const std::string folder = compare_.Shown->OldFolder();
    if (!OpenComparison(folder)) StopComparing();
}

void TQuillonForm::ShowCaption() {
    if (session_->Model().SkinDir.empty()) {
        setWindowTitle(ToQString(BaseCaption));
        return;
    }
    QString caption = PathToQString(ShownSession().SkinFolderName());
    if (compare_.Shown) {
        // Which side is shown, before the folder's name, where it catches the eye.
        const AnsiString side =
            texts_[compare_.Shown->OldShown() ? MoreText::OldSide : MoreText::NewSide];
        QString state = ToQString(texts_[MoreText::SideShown]);
        state.replace(QStringLiteral("%1"), ToQString(side));
        if (compare_.Shown->MarksShown()) {
            // With a joining text of "%1, %2", the state "Old side" would become "Old side,
            // changes marked".
            state = ToQString(texts_[MoreText::TitleJoin])
                        .replace(QStringLiteral("%1"), state)
                        .replace(QStringLiteral("%2"), ToQString(texts_[MoreText::ChangesMarked]));
        }
        caption = state + QString::fromUtf8(" \u00B7 ") + caption;
    }
    setWindowTitle(caption + QStringLiteral(" - ") + ToQString(BaseCaption));
}

std::string TQuillonForm::ZoomSourceLine(int x, int y, const PixelSource& source) const {
    auto line = [this](const SkinSession& side, const PixelSource& at) {
        return SourceLine(
            at, texts_, [&](const std::string& file) { return side.ShownFile(file); },
            side.DefinitionsName());
    };
    // Without a comparison the caller's source is described. With one it is ignored: both sessions
    // are asked about the same x and y, whichever side is on screen, and each line resolves files
    // through its own side.
    if (!compare_.Shown) return line(*session_, source);
    const SkinSession& old = compare_.Shown->Old();
    const SkinSession& now = *session_;
    return Cp932ToUtf8(texts_[MoreText::OldSide]) + ": " + line(old, old.SourceAt(x, y)) + "\n" +
           Cp932ToUtf8(texts_[MoreText::NewSide]) + ": " + line(now, now.SourceAt(x, y));
}

}  // namespace quillon
