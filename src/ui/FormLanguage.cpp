// The interface languages of the main window.
#include <QFileInfo>

#include "platform/LineList.h"
#include "ui/HandlerGuard.h"
#include "ui/QtText.h"
#include "session/LanguageFile.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

// Position of the first language item in the Options menu: seven commands and a separator
// come before it.
constexpr int kFirstLanguageItem = 8;

// A language item keeps its name's own bytes: the caption shown is a conversion of them,
// and a name that does not convert cleanly must still find its texts.
AnsiString ItemCaption(const QAction* item) {
    const QByteArray name = item->data().toByteArray();
    return AnsiString(name.constData(), static_cast<std::size_t>(name.size()));
}

}  // namespace

void TQuillonForm::ReadLanguageFile() {
    const std::string path = companionDir_ + "language.txt";
    if (!QFileInfo::exists(PathToQString(path))) {
        LanguageName = "Japanese";
        return;
    }
    LanguageName = "English";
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
    const QList<QAction*> items = O1->actions();
    for (qsizetype i = kFirstLanguageItem; i < items.size(); ++i) {
        if (ItemCaption(items[i]) == LanguageName) {
            NLangSetClick(items[i]);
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
    Label1->setText(text(0));
    texts_ = LanguageMessages(LanguageTable, LanguageName, texts_);
    OpenPictureDialog1.Filter = PictureFilter(texts_);
    File1->setTitle(text(1));
    Open1->setText(text(2));
    W1->setText(text(3));
    Exit1->setText(text(4));
    O1->setTitle(text(5));
    H1->setText(text(6));
    N256C1->setText(text(7));
    M2->setText(text(8));
    H2->setText(text(9));
    Follow1->setText(ToQString(texts_[MoreText::FollowChanges]));
    // A later text: a language without it keeps the one before.
    EditPicture1->setText(ToQString(texts_[MoreText::EditPicture]));
    Report1->setText(ToQString(texts_[MoreText::CheckReport]));
    Compare1->setText(ToQString(texts_[MoreText::CompareWith]));
    Flip1->setText(ToQString(texts_[MoreText::ShowOldSide]));
    Marks1->setText(ToQString(texts_[MoreText::MarkChanges]));
    StopCompare1->setText(ToQString(texts_[MoreText::StopComparing]));
    // The title says which side of a comparison is shown.
    ShowCaption();
    ShowEmptyHint();
    RefreshCheckReport();
    // The strip under the scene says what it says in the new language.
    if (ReloadStrip && notice_.What != FollowNotice::Kind::None) ShowNotice(notice_);
    Z1->setText(text(10));
    R1->setText(text(11));
    Show1->setTitle(text(12));
    S1->setTitle(text(13));
    S2->setText(text(14));
    QAction* const sets[] = {N4, N5, N6, N7, N8, N9, N10, N11, N12, N13, N14};
    for (int i = 0; i < 11; ++i) sets[i]->setText(text(15 + i));
    if (!Constructing && ZoomForm) ZoomForm->ApplyLanguage(text);
}

void TQuillonForm::Z1Click() {
    ApplyStoredLanguage();
    if (!ZoomForm) return;
    ZoomForm->setVisible(!ZoomForm->isVisible());
}

}  // namespace quillon
