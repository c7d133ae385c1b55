#pragma once
// The main window: the scene, the two corner labels and the menus. Its methods are
// defined beside the subsystem they belong to (src/*/Form*.cpp); the algorithms they call
// are plain C++.
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <memory>
#include <string>

#include "definition/SkinModel.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "layout/Pointer.h"
#include "platform/qt/ImageControl.h"
#include "scene/Compositor.h"
#include "shell/ColumnMenu.h"

class QProgressBar;

namespace quillon {

class TZoomForm;

// The picture-open dialog component: its filter and the file last chosen.
struct TOpenPictureDialog {
    AnsiString Filter;
    std::string FileName;
    bool Execute(Dialogs& dialogs);
};

// Where the form finds its companion files and how it asks the user.
struct FormEnvironment {
    // The executable's path; setting.txt, language.txt and the settings file live beside it.
    std::string ExecutablePath;
    // The dialogs to use; the Qt dialogs when empty.
    std::shared_ptr<Dialogs> DialogSeam;
};

class TQuillonForm : public QMainWindow, public SkinModel {
    Q_OBJECT
public:
    explicit TQuillonForm(FormEnvironment environment = {});
    ~TQuillonForm() override;

    // The zoom window is made after the main window and handed over here.
    void SetZoomForm(TZoomForm* zoom) { ZoomForm = zoom; }
    quillon::Dialogs& DialogSeam() { return *dialogs_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    const std::string& CompanionDir() const { return companionDir_; }

    // Designed components.
    TImage* ImageBack = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TImage* ImageTmp = nullptr;
    TOpenPictureDialog OpenPictureDialog1;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* W1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* O1 = nullptr;
    QAction* H1 = nullptr;
    QAction* N256C1 = nullptr;
    QAction* M2 = nullptr;
    QAction* H2 = nullptr;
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

    // Members of the shell.
    AnsiString RememberedDir1;  // file-system paths, stored as they are
    AnsiString RememberedDir2;
    AnsiString BaseCaption;
    AnsiString LanguageName;
    std::map<AnsiString, AnsiString> LanguageTable;
    bool Constructing = true;
    TZoomForm* ZoomForm = nullptr;

    // The scene is the picture of ImageBack; the compositor's layer that of ImageTmp.
    Bitmap& Scene() { return ImageBack->Picture; }
    Bitmap& Layer() { return ImageTmp->Picture; }

    // Handlers of the shell.
    void Exit1Click();
    void N256C1Click();
    void H2Click();
    void Z1Click();
    void R1Click();
    void FormClose();
    void NLangSetClick(QAction* item);

    // Skin folder choice.
    void Open1Click();
    void W1Click();
    void SelectSkinFolder(int slot);
    void ApplySkinFolder(const std::string& path);
    void DropPaths(const QStringList& paths);

    // Definitions and loading.
    bool ReadSetting();
    void LoadSkin();
    // The View menu's items, laid out in columns.
    std::unique_ptr<ColumnMenu> ShowItems;

    // The skin file check.
    void ReportOpenFailure(const FileNameSize& file);
    void ReportFindings(const FileNameSize& file, int findings);
    void CheckStrayFiles(const std::string& skinDir, const std::string& skinBasicDir);

    // A progress bar at the designed place, shown while a load or a full redraw runs.
    QProgressBar* CreateProgressBar(int maximum);
    // Advances the bar by one and shows it at once, without running the event loop.
    static void StepProgressBar(QProgressBar* bar);

    // Scene and layout.
    void H1Click();
    void M2Click();
    void NSetClick(QAction* item);
    void ApplyCheckedSet();
    void S2Click();
    void NShowWindowClick(QAction* item);
    void ImageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImageBackMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void ImageBackMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // The compositor's two operations.
    void DrawWindow(int window, int part, bool rebuild, int state);
    void RedrawAllWindows();

    // Pointer feedback and dragging.
    int TrackPointer(int x, int y, int mode);
    PointerState Pointer;
    DragState Drag;
    int& DragWindow = Drag.DragWindow;

    // The item's Tag.
    static int Tag(const QAction* item);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void CreateSetItems();
    void ConnectHandlers();
    void ReadCaption();
    void ReadLanguageFile();
    void ReadMainSection();
    void ApplyStoredLanguage();
    void PlaceControls();
    void SetClientSize(int width, int height);
    void CreateBackdrop();
    QAction* AddItem(QMenu* menu, const char* caption, QKeySequence shortcut);
    void Connect(QAction* action, void (TQuillonForm::*handler)());

    // The scene is made the size of ImageBack before it is first drawn on.
    void EnsureScene();
    Compositor& TheCompositor();
    // Shows the changed part of the scene, and the zoom window's view of it.
    void SceneChanged(const Rect& area);
    void MagnifyAt(int x, int y);

    std::shared_ptr<quillon::Dialogs> dialogs_;
    std::unique_ptr<CompositorHost> compositorHost_;
    std::unique_ptr<TextRenderer> textRenderer_;
    std::unique_ptr<Compositor> compositor_;
    std::string executablePath_;
    std::string companionDir_;
    std::string settingsPath_;
    QWidget* client_ = nullptr;
    bool closed_ = false;
};

}  // namespace quillon
