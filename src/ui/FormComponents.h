#pragma once
// The main window's designed components and what the shell keeps, each in a struct of its
// own that the form derives from, as a designed form's parts are: the form makes the
// components once and Qt's parent chain owns them; the handlers, and the tests that drive
// the window as its user does, reach them by their designed names.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>

#include "platform/AnsiString.h"
#include "platform/Dialogs.h"
#include "session/LanguageTexts.h"
#include "ui/ColumnMenu.h"
#include "ui/ImageControl.h"

class QScrollArea;
class QToolButton;

namespace quillon {

class TCheckReport;
class TZoomForm;

// The picture-open dialog component: its title, its filter and the file last chosen.
struct TOpenPictureDialog {
    AnsiString Title;
    AnsiString Filter;
    std::string FileName;
    bool Execute(Dialogs& dialogs);
};

// What the window shows: the client area (the scene, its labels and the strip under it),
// which scrolls in SceneScroll when the window is smaller than it, and the dialogs and
// panels it opens.
struct FormControls {
    QScrollArea* SceneScroll = nullptr;
    TImage* ImageBack = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // The strip under the scene that tells what a reload could not do, and its close button.
    QWidget* ReloadStrip = nullptr;
    QLabel* ReloadMessage = nullptr;
    QToolButton* ReloadDismiss = nullptr;
    // Over the scene while no skin folder has been chosen: how to open one.
    QLabel* EmptyHint = nullptr;
    // The check report: every finding of the last load in a table, beside the scene.
    TCheckReport* CheckReport = nullptr;
    TOpenPictureDialog OpenPictureDialog1;
    // The zoom window, made after the main window and handed over to it.
    TZoomForm* ZoomForm = nullptr;
};

// The menu bar and its items.
struct FormMenus {
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* W1 = nullptr;
    QAction* OpenArchive1 = nullptr;
    QAction* CompareBar1 = nullptr;
    QAction* Compare1 = nullptr;
    QAction* CompareArchive1 = nullptr;
    QAction* Flip1 = nullptr;
    QAction* Marks1 = nullptr;
    QAction* StopCompare1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* O1 = nullptr;
    QAction* H1 = nullptr;
    QAction* N256C1 = nullptr;
    QAction* M2 = nullptr;
    QAction* H2 = nullptr;
    QAction* Follow1 = nullptr;
    QAction* EditPicture1 = nullptr;
    QAction* Report1 = nullptr;
    QAction* Z1 = nullptr;
    QAction* R1 = nullptr;
    QMenu* Show1 = nullptr;
    QMenu* S1 = nullptr;
    QAction* S2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QActionGroup* SetGroup = nullptr;
    QActionGroup* LanguageGroup = nullptr;
    // Ctrl+Shift+C: copies the zoom window's line about the pixel under the pointer.
    QAction* CopyLine1 = nullptr;
    // The View menu's items, laid out in columns.
    std::unique_ptr<ColumnMenu> ShowItems;
};

// What the shell remembers: the folders the two Open commands last chose (file-system
// paths, stored as they are), the caption before any skin names itself, and the interface
// language with the language file's texts.
struct FormShell {
    AnsiString RememberedDir1;
    AnsiString RememberedDir2;
    AnsiString RememberedArchiveDir;  // where File > Open archive last found one
    AnsiString BaseCaption;
    AnsiString LanguageName;
    quillon::LanguageTable LanguageTable;
};

}  // namespace quillon
