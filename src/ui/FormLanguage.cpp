// The interface languages of the main window.
#include <QFileInfo>

#include "platform/LineList.h"
#include "session/LanguageFile.h"
#include "session/LanguageTexts.h"
#include "ui/HandlerGuard.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

// A language item keeps its name's own bytes: the caption shown is a conversion of them,
// and a name that does not convert cleanly must still find its texts.
AnsiString ItemCaption(const QAction* item) {
    const QByteArray name = item->data().toByteArray();
    return AnsiString(name.constData(), static_cast<std::size_t>(name.size()));
}

}  // namespace

void TQuillonForm::ReadLanguageFile() {
    const std::string path = program_.Files.Languages();
    if (!QFileInfo::exists(PathToQString(path))) {
        LanguageName = DesignedLanguage;
        return;
    }
    LanguageName = DefaultLanguage;
    O1->addSeparator();
    LanguageFileContent content = ReadLanguageLines(LoadLineList(path, TextEncoding::Definition));
    LanguageTable = std::move(content.Table);
    LanguageGroup = new QActionGroup(this);
    LanguageGroup->setExclusive(true);
    for (const AnsiString& name : content.Names) {
        QAction* item = O1->addAction(ToQString(name));
        item->setData(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        item->setCheckable(true);
        LanguageGroup->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, item] { Guard([this, item] { NLangSetClick(item); }); });
    }
}

void TQuillonForm::ApplyStoredLanguage() {
    // The language items are the members of their group, wherever the menu puts them.
    if (!LanguageGroup) return;
    for (QAction* item : LanguageGroup->actions()) {
        if (ItemCaption(item) == LanguageName) {
            NLangSetClick(item);
            return;
        }
    }
}

void TQuillonForm::NLangSetClick(QAction* item) {
    item->setChecked(true);
    LanguageName = ItemCaption(item);
    auto text = [this](int entry) {
        return ToQString(LanguageText(LanguageTable, LanguageName, entry));
    };
    auto caption = [&text](LanguageEntry entry) { return text(EntryNumber(entry)); };
    Label1->setText(caption(LanguageEntry::ApplicationTitle));
    texts_ = LanguageMessages(LanguageTable, LanguageName, texts_);
    OpenPictureDialog1.Filter = PictureFilter(texts_);
    OpenPictureDialog1.Title = texts_[MoreText::BackdropTitle];
    File1->setTitle(caption(LanguageEntry::FileMenu));
    Open1->setText(caption(LanguageEntry::OpenItem));
    W1->setText(caption(LanguageEntry::OpenAgainItem));
    Exit1->setText(caption(LanguageEntry::QuitItem));
    O1->setTitle(caption(LanguageEntry::OptionsMenu));
    H1->setText(caption(LanguageEntry::BackgroundItem));
    N256C1->setText(caption(LanguageEntry::FileCheckItem));
    M2->setText(caption(LanguageEntry::MascotItem));
    H2->setText(caption(LanguageEntry::DisplayTextItem));
    Follow1->setText(ToQString(texts_[MoreText::FollowChanges]));
    // A later text: a language without it keeps the one before.
    EditPicture1->setText(ToQString(texts_[MoreText::EditPicture]));
    Report1->setText(ToQString(texts_[MoreText::CheckReport]));
    Compare1->setText(ToQString(texts_[MoreText::CompareWith]));
    Pack1->setText(ToQString(texts_[MoreText::PackItem]));
    Flip1->setText(ToQString(texts_[MoreText::ShowOldSide]));
    Marks1->setText(ToQString(texts_[MoreText::MarkChanges]));
    StopCompare1->setText(ToQString(texts_[MoreText::StopComparing]));
    ShowArchiveItemTexts();
    // The title says which side of a comparison is shown.
    ShowCaption();
    ShowEmptyHint();
    RefreshCheckReport();
    // The strip under the scene says what it says in the new language.
    if (ReloadStrip && strip_.Notice.What != FollowNotice::Kind::None) ShowNotice(strip_.Notice);
    Z1->setText(caption(LanguageEntry::ZoomItem));
    R1->setText(caption(LanguageEntry::ReloadItem));
    Show1->setTitle(caption(LanguageEntry::ViewMenu));
    S1->setTitle(caption(LanguageEntry::SetMenu));
    S2->setText(caption(LanguageEntry::SaveItem));
    QAction* const sets[] = {N4, N5, N6, N7, N8, N9, N10, N11, N12, N13, N14};
    for (int i = 0; i < LayoutSetCount; ++i) {
        sets[i]->setText(text(EntryNumber(LanguageEntry::FirstSetItem, i)));
    }
    if (!constructing_ && ZoomForm) ZoomForm->ApplyLanguage(text);
}

void TQuillonForm::Z1Click() {
    ApplyStoredLanguage();
    if (!ZoomForm) return;
    ZoomForm->setVisible(!ZoomForm->isVisible());
}

}  // namespace quillon
