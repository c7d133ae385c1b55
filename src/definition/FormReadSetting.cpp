// Reading setting.txt into the main window's model and View menu.
#include "definition/DefinitionReader.h"
#include "layout/LayoutSetFile.h"
#include "platform/LineList.h"
#include "platform/qt/HandlerGuard.h"
#include "platform/qt/QtText.h"
#include "shell/QuillonForm.h"

namespace quillon {

namespace {

// The reader's break values are kept apart from the menu widget's, so a new kind must be added
// here too, or it falls to None.
ColumnMenu::Break MenuBreak(ShowMenuEntry::Break b) {
    switch (b) {
        case ShowMenuEntry::Break::Column: return ColumnMenu::Break::Column;
        case ShowMenuEntry::Break::ColumnWithBar: return ColumnMenu::Break::ColumnWithBar;
        default: return ColumnMenu::Break::None;
    }
}

}  // namespace

bool TQuillonForm::ReadSetting() {
    // A file that cannot be read reaches the caller.
    const std::vector<AnsiString> lines =
        LoadLines(CompanionDir() + "setting.txt", TextEncoding::Definition);
    // Cleared only after the file has loaded, so a failed load leaves the old menu standing.
    ShowItems->Clear();
    std::vector<ShowMenuEntry> menu;
    const DefinitionReadResult result = ReadDefinitionLines(lines, *this, menu);
    // The items are added before the result is looked at, so after a broken line the menu still
    // shows those read up to it.
    for (const ShowMenuEntry& entry : menu) {
        const bool separator = entry.ItemKind == ShowMenuEntry::Kind::Separator;
        QAction* item = ShowItems->AddItem(ToQString(entry.Caption), MenuBreak(entry.ItemBreak),
                                           separator);
        if (separator) continue;
        item->setChecked(entry.Checked);
        item->setData(entry.Tag);
        connect(item, &QAction::triggered, this,
                [this, item] { GuardHandler([this, item] { NShowWindowClick(item); }); });
    }
    ShowItems->Rebuild();
    if (result.Result != DefinitionReadResult::Outcome::Ok) {
        DialogSeam().ShowMessage(DefinitionErrorMessage(result));
        return false;
    }
    // Bitmaps are made only for a complete window list. The saved layout sets come last, into the
    // same LayoutSets where the reading has just put the definition's own two.
    CreateWindowBitmaps(*this);
    ReadLayoutSetsFromFile(SettingsPath(), LayoutSets);
    return true;
}

}  // namespace quillon
