// Layout sets and the View menu.
#include "diff/Comparison.h"
#include "layout/LayoutSets.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::NSetClick(QAction* item) {
    item->setChecked(true);
    session_->ApplySet(Tag(item));
    // The backdrop and the mascot mark change through here too.
    if (comparison_) comparison_->Follow();
    MarkShownWindows();
}

void TQuillonForm::MarkShownWindows() {
    // The first item of a caption stands for every window of that name.
    std::map<QString, QAction*> items;
    for (QAction* showItem : ShowItems->Items()) items.try_emplace(showItem->text(), showItem);
    for (const vWindow& window : Model().WindowList) {
        auto it = items.find(ToQString(window.Name));
        if (it != items.end()) it->second->setChecked(window.Visible);
    }
}

// The set items are the members of their group, wherever the Set menu puts them.
void TQuillonForm::ApplyCheckedSet() {
    if (QAction* item = SetGroup->checkedAction()) NSetClick(item);
}

int TQuillonForm::CheckedSet() const {
    const QAction* item = SetGroup->checkedAction();
    return item ? Tag(item) : -1;
}

void TQuillonForm::S2Click() {
    const int s = CheckedSet();
    if (s < 0) return;
    switch (session_->SaveSet(s)) {
        case SaveSetResult::DefinitionSet:
            DialogSeam().ShowMessage(texts_[Message::CannotSaveThere]);
            break;
        case SaveSetResult::WriteFailed:
            SaySettingsUnwritable(session_->SaveFailure());
            break;
        case SaveSetResult::Saved:
            break;
    }
}

void TQuillonForm::NShowWindowClick(QAction* item) {
    // The click has already flipped the item's check mark.
    session_->ShowWindow(Tag(item), item->isChecked());
    if (comparison_) comparison_->ShowWindow(Tag(item), item->isChecked());
}

}  // namespace quillon
