// After setting.txt is read: the caption it gives the window and the View menu it lays out.
#include <exception>

#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

namespace {

ColumnMenu::Break MenuBreak(ShowMenuEntry::Break b) {
    switch (b) {
        case ShowMenuEntry::Break::Column:
            return ColumnMenu::Break::Column;
        case ShowMenuEntry::Break::ColumnWithBar:
            return ColumnMenu::Break::ColumnWithBar;
        // Whatever is not one of the two column breaks starts no new column.
        default:
            return ColumnMenu::Break::None;
    }
}

}  // namespace

void TQuillonForm::ReadCaptionAgain() {
    try {
        BaseCaption = session_->DefinitionsCaption().value_or(NoSettingCaption);
    } catch (const std::exception&) {
        // The definitions' reader says what is wrong with the file; the caption stays.
    }
    ShowCaption();
}

void TQuillonForm::RebuildShowMenu() {
    ShowItems->Clear();
    for (const ShowMenuEntry& entry : session_->ShowMenu()) {
        const bool separator = entry.ItemKind == ShowMenuEntry::Kind::Separator;
        QAction* item =
            ShowItems->AddItem(ToQString(entry.Caption), MenuBreak(entry.ItemBreak), separator);
        // A separator gets no check mark, tag or handler.
        if (separator) continue;
        item->setChecked(entry.Checked);
        item->setData(entry.Tag);
        // setChecked does not emit triggered, so MarkShownWindows can set the marks without
        // running NShowWindowClick.
        connect(item, &QAction::triggered, this,
                [this, item] { Guard([this, item] { NShowWindowClick(item); }); });
    }
    ShowItems->Rebuild();
}

}  // namespace quillon
