// Layout sets and the View menu.
#include <algorithm>

#include "diff/Comparison.h"
#include "layout/LayoutSets.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"

namespace quillon {

void TQuillonForm::NSetClick(QAction* item) {
    item->setChecked(true);
    const int s = Tag(item);
    session_->ApplySet(s);
    // The backdrop and the mascot mark change through here too.
    if (compare_.Shown) compare_.Shown->Follow();
    MarkShownWindows();
    // An empty scene is no sign of a set that was never saved: the strip says so.
    const std::vector<vWindow>& windows = Model().WindowList;
    const bool empty =
        s < FirstDefinitionSet && !windows.empty() &&
        std::none_of(windows.begin(), windows.end(), [](const vWindow& w) { return w.Visible; });
    if (empty) {
        FollowNotice notice;
        notice.What = FollowNotice::Kind::EmptySet;
        notice.Line = s;
        ShowNotice(notice);
    } else if (Notice().What == FollowNotice::Kind::EmptySet) {
        ShowNotice({});
    }
}

QString TQuillonForm::EmptySetHint(int s) const {
    QString set;
    for (const QAction* item : SetGroup->actions()) {
        if (Tag(item) == s) set = PlainCaption(item->text());
    }
    const QString save =
        PlainCaption(S1->title()) + QStringLiteral(" > ") + PlainCaption(S2->text());
    QString hint = ToQString(texts_[MoreText::EmptySet]);
    return hint.replace(QStringLiteral("%1"), set).replace(QStringLiteral("%2"), save);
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
            DialogSeam().ShowMessage(texts_[Message::CannotSaveThere] + "\n" +
                                     texts_[MoreText::SaveToUserSet]);
            break;
        case SaveSetResult::WriteFailed:
            SaySettingsUnwritable(session_->SaveFailure());
            break;
        case SaveSetResult::Saved:
            if (Notice().What == FollowNotice::Kind::EmptySet) ShowNotice({});
            break;
    }
}

void TQuillonForm::NShowWindowClick(QAction* item) {
    // The click has already flipped the item's check mark.
    session_->ShowWindow(Tag(item), item->isChecked());
    if (compare_.Shown) compare_.Shown->ShowWindow(Tag(item), item->isChecked());
}

}  // namespace quillon
