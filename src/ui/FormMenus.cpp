// The main window's menus, their items and what each item runs.
#include <QMenuBar>

#include "ui/HandlerGuard.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

namespace {

// The captions are UTF-8 literals, so they are decoded explicitly; the & in a caption passes
// through and marks its mnemonic key.
QString Designed(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QAction* TQuillonForm::AddItem(QMenu* menu, const char* caption, QKeySequence shortcut) {
    QAction* item = menu->addAction(Designed(caption));
    item->setShortcut(shortcut);
    return item;
}

// Builds the bar from left to right, so the order of the calls is the order on screen.
// ConnectHandlers and EnableSkinCommands use the stored actions without testing them for null, so
// this has to run before either.
void TQuillonForm::CreateMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);

    File1 = MainMenu1->addMenu(Designed("ファイル(&F)"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = AddItem(File1, "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    W1 = AddItem(File1, "開く２(&W)...", QKeySequence(Qt::CTRL | Qt::Key_W));
    CreateCompareItems();
    CreatePackItem();
    CreateArchiveItems();
    N1 = File1->addSeparator();
    Exit1 = AddItem(File1, "終了(&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q));

    CreateOptionItems();

    // Zoom and reload are commands on the menu bar itself.
    Z1 = MainMenu1->addAction(Designed("スーン（・∀・）(&Z)"));
    Z1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Z1->setEnabled(false);
    R1 = MainMenu1->addAction(Designed("再読込(&R)"));
    R1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    R1->setEnabled(false);

    Show1 = MainMenu1->addMenu(Designed("表示(&V)"));
    Show1->setObjectName(QStringLiteral("Show1"));
    Show1->menuAction()->setEnabled(false);
    // The items come later: RebuildShowMenu clears and refills this wrapper whenever a load has
    // read the definitions.
    ShowItems = std::make_unique<ColumnMenu>(Show1);

    S1 = MainMenu1->addMenu(Designed("セット(&S)"));
    S1->setObjectName(QStringLiteral("S1"));
    // Set before CreateSetItems, whose closing call copies this state to the items.
    S1->menuAction()->setEnabled(false);
    CreateSetItems();

    // Menu shortcuts work in this window, whether or not a menu is open.
    for (QAction* item : {Open1, W1, Exit1, H1, N256C1, M2, H2, Z1, R1}) addAction(item);
    // Has to come after CreateSetItems, since it takes the actions S1 holds at this moment.
    for (QAction* item : S1->actions()) addAction(item);

    const std::pair<QAction*, const char*> names[] = {
        {Open1, "Open1"},     {W1, "W1"},
        {N1, "N1"},           {Exit1, "Exit1"},
        {H1, "H1"},           {N256C1, "N256C1"},
        {M2, "M2"},           {H2, "H2"},
        {Follow1, "Follow1"}, {EditPicture1, "EditPicture1"},
        {Z1, "Z1"},           {R1, "R1"},
        {Report1, "Report1"}};
    for (const auto& [item, name] : names) item->setObjectName(QString::fromLatin1(name));
}

// H1 and M2 start disabled and wait for a skin, while N256C1 stays usable without one:
// ReportFinding reads its mark during a load, so it can be set beforehand.
void TQuillonForm::CreateOptionItems() {
    O1 = MainMenu1->addMenu(Designed("オプション(&O)"));
    O1->setObjectName(QStringLiteral("O1"));
    // The picture editor says there why it cannot edit a skin read from an archive.
    O1->setToolTipsVisible(true);
    H1 = AddItem(O1, "背景(&H)...", QKeySequence(Qt::CTRL | Qt::Key_H));
    N256C1 = AddItem(O1, "ファイルチェック(&C)", QKeySequence(Qt::CTRL | Qt::Key_C));
    N256C1->setCheckable(true);
    M2 = AddItem(O1, "ﾑﾅｯｸたん(&M)", QKeySequence(Qt::CTRL | Qt::Key_M));
    M2->setCheckable(true);
    H2 = AddItem(O1, "表示文字(&D)", QKeySequence(Qt::CTRL | Qt::Key_D));
    Follow1 = AddItem(O1, "変更に追従(&F)", QKeySequence());
    Follow1->setCheckable(true);
    // Following is on from the start. setChecked emits toggled but not triggered, so this does not
    // depend on whether Follow1Click is connected yet.
    Follow1->setChecked(true);
    EditPicture1 = AddItem(O1, "ポインタの下の画像を編集(&E)", QKeySequence());
    Report1 = AddItem(O1, "チェック結果(&R)...", QKeySequence());
    // The zoom window's Copy, from the main window too; Ctrl+C is the file check.
    CopyLine1 = new QAction(this);
    CopyLine1->setObjectName(QStringLiteral("CopyLine1"));
    CopyLine1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(CopyLine1);
    H1->setEnabled(false);
    M2->setEnabled(false);
}

// Fills S1, which CreateMenus has to have made. S2 stays outside SetGroup because it is a command,
// not one of the choices that exclude each other.
void TQuillonForm::CreateSetItems() {
    S2 = AddItem(S1, "セーブ(&S)", QKeySequence(Qt::CTRL | Qt::Key_S));
    S2->setObjectName(QStringLiteral("S2"));
    N3 = S1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    SetGroup = new QActionGroup(this);
    SetGroup->setExclusive(true);

    struct SetItem {
        QAction** member;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        // Kept as the action's data. The numbered sets count from zero, so F1 carries 0 and F9
        // carries 8; the first two use named constants instead.
        int tag;
    };
    const SetItem items[] = {
        {&N4, "N4", "いつもの", QKeySequence(Qt::CTRL | Qt::Key_A), UsualSet},
        {&N5, "N5", "焼きビーフン", QKeySequence(Qt::CTRL | Qt::Key_B), NoodlesSet},
        {&N6, "N6", "セット１", QKeySequence(Qt::Key_F1), 0},
        {&N7, "N7", "セット２", QKeySequence(Qt::Key_F2), 1},
        {&N8, "N8", "セット３", QKeySequence(Qt::Key_F3), 2},
        {&N9, "N9", "セット４", QKeySequence(Qt::Key_F4), 3},
        {&N10, "N10", "セット５", QKeySequence(Qt::Key_F5), 4},
        {&N11, "N11", "セット６", QKeySequence(Qt::Key_F6), 5},
        {&N12, "N12", "セット７", QKeySequence(Qt::Key_F7), 6},
        {&N13, "N13", "セット８", QKeySequence(Qt::Key_F8), 7},
        {&N14, "N14", "セット９", QKeySequence(Qt::Key_F9), 8},
    };
    for (const SetItem& s : items) {
        QAction* item = AddItem(S1, s.caption, s.shortcut);
        item->setObjectName(QString::fromLatin1(s.name));
        item->setCheckable(true);
        item->setData(s.tag);
        SetGroup->addAction(item);
        *s.member = item;
    }
    // Marks the first set without running NSetClick, since setChecked does not emit triggered.
    N4->setChecked(true);
    // The set commands answer their keys only when their menu can be opened: without a
    // skin there is nothing to place.
    const auto followMenu = [this] {
        const bool enabled = S1->menuAction()->isEnabled();
        for (QAction* item : S1->actions()) item->setEnabled(enabled);
    };
    // A menu's action emits changed when it is enabled or disabled, and for other changes too,
    // when the copy alters nothing. Once EnableSkinCommands enables S1, this turns on S2 and the
    // sets, and F1 starts to answer.
    connect(S1->menuAction(), &QAction::changed, this, followMenu);
    // S1 was disabled before the connection existed, so the first copy is made by hand.
    followMenu();
}

// Drops the checked flag that triggered carries; a handler that needs the new state of a checkable
// item has to read it from the action.
void TQuillonForm::Connect(QAction* action, void (TQuillonForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
}

// To be run once, after the menus and ImageBack exist: a second run would connect the lambdas
// again, and one click would be handled twice.
void TQuillonForm::ConnectHandlers() {
    Connect(Open1, &TQuillonForm::Open1Click);
    Connect(W1, &TQuillonForm::W1Click);
    Connect(Exit1, &TQuillonForm::Exit1Click);
    Connect(Compare1, &TQuillonForm::Compare1Click);
    Connect(Pack1, &TQuillonForm::Pack1Click);
    Connect(Flip1, &TQuillonForm::Flip1Click);
    Connect(Marks1, &TQuillonForm::Marks1Click);
    Connect(StopCompare1, &TQuillonForm::StopCompare1Click);
    Connect(H1, &TQuillonForm::H1Click);
    Connect(M2, &TQuillonForm::M2Click);
    Connect(H2, &TQuillonForm::H2Click);
    Connect(Follow1, &TQuillonForm::Follow1Click);
    Connect(EditPicture1, &TQuillonForm::EditPicture1Click);
    Connect(Report1, &TQuillonForm::Report1Click);
    Connect(CopyLine1, &TQuillonForm::CopyLine1Click);
    Connect(Z1, &TQuillonForm::Z1Click);
    Connect(R1, &TQuillonForm::R1Click);
    Connect(S2, &TQuillonForm::S2Click);
    // Goes through the group, not S1, so S2 and the separator are left out. Each lambda holds its
    // own item, which tells NSetClick the set that was picked.
    for (QAction* item : SetGroup->actions()) {
        connect(item, &QAction::triggered, this,
                [this, item] { Guard([this, item] { NSetClick(item); }); });
    }
    // The mascot mark decides what the session draws, however it changes.
    connect(M2, &QAction::toggled, this, [this](bool on) { session_->SetMascot(on); });
    // The inner lambda captures the arguments by reference, so Guard has to run it before it
    // returns.
    connect(ImageBack, &TImage::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons, int x,
                   int y) { Guard([&] { ImageBackMouseDown(button, shift, x, y); }); });
    connect(ImageBack, &TImage::MouseMove, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons, int x,
                   int y) { Guard([&] { ImageBackMouseMove(buttons, shift, x, y); }); });
    connect(ImageBack, &TImage::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons, int x,
                   int y) { Guard([&] { ImageBackMouseUp(button, shift, x, y); }); });
    connect(ImageBack, &TImage::MouseLeave, this, [this] { Guard([this] { PointerLeft(); }); });
    // aboutToShow comes before the menu is shown, so what NameEditedPicture changes is seen at
    // that same opening.
    connect(O1, &QMenu::aboutToShow, this, [this] { Guard([this] { NameEditedPicture(); }); });
}

}  // namespace quillon
