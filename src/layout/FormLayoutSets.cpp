// Layout sets and the View menu.
#include "definition/Messages.h"
#include "layout/LayoutSetFile.h"
#include "layout/LayoutSets.h"
#include "layout/Pointer.h"
#include "platform/Draw.h"
#include "platform/Profile.h"
#include "platform/qt/QtText.h"
#include "scene/SceneMath.h"
#include "shell/QuillonForm.h"

namespace quillon {

namespace {

// The set items follow the Save item and a separator in the Set menu.
constexpr int kFirstSetItem = 2;

}  // namespace

void TQuillonForm::NSetClick(QAction* item) {
    // Keeps the item checked even if the click has just switched it off.
    item->setChecked(true);
    const int s = Tag(item);
    ApplyLayoutSet(*this, s);
    // The set may have changed which windows are visible, so the show items are brought into step.
    // They are found by caption, and a window without an item is passed over.
    for (const vWindow& window : WindowList) {
        const QString caption = ToQString(window.Name);
        for (QAction* showItem : ShowItems->Items()) {
            if (showItem->text() == caption) {
                showItem->setChecked(window.Visible);
                break;
            }
        }
    }
    EnsureScene();
    // The bare backdrop goes down first; otherwise windows would stay visible at the places they
    // have left.
    CopyRect(Scene(), 0, 0, *Backdrop, {0, 0, Backdrop->Width(), Backdrop->Height()});
    SceneChanged({0, 0, Scene().Width(), Scene().Height()});
    RedrawAllWindows();
}

// Applies the first checked set again by way of NSetClick; with none checked nothing happens.
void TQuillonForm::ApplyCheckedSet() {
    const QList<QAction*> items = S1->actions();
    for (qsizetype i = kFirstSetItem; i < items.size(); ++i) {
        if (items[i]->isChecked()) {
            NSetClick(items[i]);
            return;
        }
    }
}

// Saves the present layout into the checked set, or does nothing when no set is checked.
void TQuillonForm::S2Click() {
    const QList<QAction*> items = S1->actions();
    int s = -1;
    for (qsizetype i = kFirstSetItem; i < items.size() && s < 0; ++i) {
        if (items[i]->isChecked()) s = Tag(items[i]);
    }
    if (s < 0) return;
    // Sets from this number on are not written: the user gets a message and nothing is stored.
    if (s >= FirstDefinitionSet) {
        DialogSeam().ShowMessage(MessageTable[3]);
        return;
    }
    // Outside the try: a failed write shows its message but does not undo this step.
    StoreLayoutSet(*this, s);
    try {
        ProfileFile ini(SettingsPath());
        WriteLayoutSet(ini, s, WindowList);
    } catch (const ProfileWriteError&) {
        DialogSeam().ShowMessage(IniWriteError);
    }
}

void TQuillonForm::NShowWindowClick(QAction* item) {
    const int w = Tag(item);
    if (w < 0 || static_cast<std::size_t>(w) >= WindowList.size()) return;
    // The click has already flipped the item's check mark.
    vWindow& window = WindowList[static_cast<std::size_t>(w)];
    window.Visible = item->isChecked();
    // A place read from the settings file may lie at the end of the int range.
    const Rect area = WindowRect(window);
    EnsureScene();
    // The scene without this window wipes its area, whether it is being hidden or shown. A shown
    // window is then drawn on top, after it has come to the front.
    std::unique_ptr<Bitmap> background = SceneWithout(*this, w);
    CopyRect(Scene(), area.Left, area.Top, *background, area);
    background.reset();
    if (window.Visible) {
        BringToFront(*this, static_cast<unsigned>(w));
        DrawBitmap(Scene(), window.Left, window.Top, *WindowBitmaps[static_cast<std::size_t>(w)]);
    }
    // One area is enough, since the click changes the visibility and not the place.
    SceneChanged(area);
    DrawWindow(w, AllParts, true, StateNormal);
}

}  // namespace quillon
