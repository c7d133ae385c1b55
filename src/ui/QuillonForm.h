#pragma once
// The main window: the scene, the two corner labels and the menus. It shows a skin
// session; its handlers turn Qt events into session calls and show what they give. The
// methods are defined in Form*.cpp files, one per subsystem.
#include <QActionGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "definition/Messages.h"
#include "platform/Dialogs.h"
#include "session/FolderLoad.h"
#include "session/LanguageTexts.h"
#include "session/ProgramFiles.h"
#include "session/SkinNotice.h"
#include "session/SkinSession.h"
#include "ui/ColumnMenu.h"
#include "ui/ImageControl.h"
#include "ui/ZoomHost.h"

class QProgressBar;
class QScrollArea;
class QTimer;
class QToolButton;

namespace quillon {

class TZoomForm;
class SkinComparison;
class TCheckReport;
class SkinWatcher;

// What the line under the scene says.
using FollowNotice = SkinNotice;

// The picture-open dialog component: its title, its filter and the file last chosen.
struct TOpenPictureDialog {
    AnsiString Title;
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

class TQuillonForm : public QMainWindow, public ZoomHost, private SessionEvents {
    Q_OBJECT
public:
    explicit TQuillonForm(FormEnvironment environment = {});
    ~TQuillonForm() override;

    // The zoom window is made after the main window and handed over here.
    void SetZoomForm(TZoomForm* zoom) { ZoomForm = zoom; }

    // ZoomHost
    const Bitmap& ZoomScene() const override { return ImageBack->Shown(); }
    QPoint ZoomCentre() const override;
    const std::string& SettingsPath() const override { return settingsPath_; }
    quillon::Dialogs& DialogSeam() override { return *dialogs_; }
    PixelSource ZoomSource(int x, int y) const override { return ShownSession().SourceAt(x, y); }
    std::string ZoomSourceLine(int x, int y, const PixelSource& source) const override;
    const QWidget& HostWindow() const override { return *this; }
    std::vector<Rect> SceneWindowsOnScreen() const override;
    void Guard(const std::function<void()>& handler) override;

    // The skin shown.
    SkinSession& Session() { return *session_; }
    const SkinModel& Model() const { return session_->Model(); }
    const Bitmap& Scene() const { return session_->Scene(); }
    // The skin whose scene is shown: the skin loaded, or while comparing the side shown.
    const SkinSession& ShownSession() const;
    // The texts of message boxes in the interface language.
    const Messages& Texts() const { return texts_; }

    // Designed components. The client area (the scene, its labels and the strip under it)
    // scrolls in SceneScroll when the window is smaller than it.
    QScrollArea* SceneScroll = nullptr;
    TImage* ImageBack = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TOpenPictureDialog OpenPictureDialog1;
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

    // Members of the shell.
    AnsiString RememberedDir1;  // file-system paths, stored as they are
    AnsiString RememberedDir2;
    AnsiString RememberedArchiveDir;  // where File > Open archive last found one
    AnsiString BaseCaption;
    AnsiString LanguageName;
    quillon::LanguageTable LanguageTable;
    bool Constructing = true;
    TZoomForm* ZoomForm = nullptr;

    // Handlers of the shell.
    void Exit1Click();
    // The settings file could not be written: why, naming the file.
    void SaySettingsUnwritable(const std::string& why);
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
    // A folder named on the command line: opened and remembered as the first Open
    // command's folder, as if chosen with it.
    void OpenSkinFolder(const std::string& path);

    // Definitions and loading.
    void LoadSkin();
    // The commands that need a loaded skin, once one has loaded.
    void EnableSkinCommands();
    // The View menu's items, laid out in columns.
    std::unique_ptr<ColumnMenu> ShowItems;

    // The skin file check: each finding of a load as the check reports it. Asked once the
    // load's reading is over, in the order of the check, until the user stops the check
    // (No) or this load's questions (closing one). False when no more are to be asked.
    bool ReportFinding(const Finding& finding);
    void AskAboutFindings();
    // The check report: every finding of the last load in a table, beside the scene.
    void Report1Click();
    void RefreshCheckReport();
    TCheckReport* CheckReport = nullptr;

    // A progress bar at the designed place, shown while a load or a full redraw runs.
    QProgressBar* CreateProgressBar(int maximum);
    // Advances the bar by one and shows it at once, without running the event loop.
    static void StepProgressBar(QProgressBar* bar);

    // Following the skin's files while its author edits them.
    void Follow1Click();
    // Reads the changed skin again in place; a failure shows in ReloadMessage. Run inside
    // another handler (a question of the file check, say), it waits until that one ends.
    void LiveReload();
    // The steps of a live reload: the folder gone said (true when it is); the reload itself,
    // after which the folders are watched again and the report and zoom refreshed; a failure
    // said or tried again a little later; a success shown.
    bool SaidFolderGone();
    ReloadResult ReloadFollowed(const std::vector<std::string>* changed);
    void SayReloadFailed(const ReloadResult& result, const std::vector<std::string>& changed,
                         bool everything);
    void ShowReloaded(const ReloadResult& result);
    // The strip under the scene that tells what a reload could not do, and its close button.
    QWidget* ReloadStrip = nullptr;
    QLabel* ReloadMessage = nullptr;
    QToolButton* ReloadDismiss = nullptr;
    // Reloads begun by changes of the files (for the tests and the curious).
    int LiveReloads = 0;
    // What the strip says now.
    const FollowNotice& Notice() const { return notice_; }
    SkinWatcher* Watcher() const { return watcher_; }

    // Scene and layout.
    void H1Click();
    void M2Click();
    void NSetClick(QAction* item);
    void ApplyCheckedSet();
    // The tag of the checked set item, or -1.
    int CheckedSet() const;
    void S2Click();
    void NShowWindowClick(QAction* item);
    void ImageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImageBackMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void ImageBackMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // The inspector: opens the picture that made scene pixel (x, y) in the desktop's
    // program for it (Ctrl+click), or the one where the pointer last rested (the menu,
    // which names it).
    void EditPictureAt(int x, int y);
    void EditPicture1Click();
    void NameEditedPicture();
    // Ctrl+Shift+C: copies the zoom window's line about the pixel under the pointer, as
    // its own Ctrl+Shift+C does, with or without the zoom window.
    QAction* CopyLine1 = nullptr;
    void CopyLine1Click();
    // Where the pointer last rested on the scene: the place it stayed a while before it
    // moved on or left, so that its way to a menu does not count; or its last place.
    QPoint RestingPointer() const;
    // How long the pointer stays in one place to rest there.
    static constexpr int RestMilliseconds = 300;

    // Over the scene while no skin folder has been chosen: how to open one.
    QLabel* EmptyHint = nullptr;
    void ShowEmptyHint();

    // Comparing the skin with an older version of it: the old folder chosen in the folder
    // dialog is composed beside the skin as it is composed; a key flips the scene between
    // the two, and the changes can be marked over it.
    void Compare1Click();
    // File > Pack for handing out: the archive of the skin shown, asked for despite its
    // findings, said in the strip.
    QAction* Pack1 = nullptr;
    void CreatePackItem();
    void Pack1Click();
    // A skin archive opened or compared with through a file dialog.
    void OpenArchive1Click();
    void CompareArchive1Click();
    void Flip1Click();
    void Marks1Click();
    void StopCompare1Click();
    // The comparison shown, or null.
    SkinComparison* Comparison() const { return comparison_.get(); }

    // The item's Tag.
    static int Tag(const QAction* item);
    // The Background dialog's filter, named in the interface language.
    static AnsiString PictureFilter(const Messages& texts);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void CreateSetItems();
    void ConnectHandlers();
    void ReadCaption();
    // At each load and reload: the caption as the definitions' first line now reads, kept
    // as it was when the file cannot be read.
    void ReadCaptionAgain();
    void ReadLanguageFile();
    void ReadMainSection();
    void ApplyStoredLanguage();
    void PlaceControls();
    void SetClientSize(int width, int height);
    // Never larger than `full` (the menu bar and the client); smaller where the screen has
    // no room for it, the client then scrolls. `whole`: the window shows all it may.
    void FitToScreen(QSize full, bool whole);
    QAction* AddItem(QMenu* menu, const char* caption, QKeySequence shortcut);
    void Connect(QAction* action, void (TQuillonForm::*handler)());

    void MagnifyAt(int x, int y);
    void NotePointer(int x, int y);
    void PointerLeft();
    void CreateFollower();
    // Watches the definition file and the picture folders of the skin shown.
    void WatchSkin();
    void SkinFilesChanged(const QStringList& paths, bool everything);
    void ShowNotice(FollowNotice notice);
    // What is wrong with the skin now, after a load or a reload.
    void ShowStandingProblem();
    // A drag that would be refused says why while it is over the window; the strip says
    // again what it said before once the drag leaves.
    bool AcceptDrag(QDropEvent* event);
    QString NoticeText(const FollowNotice& notice) const;
    // What to do about user set s, which places no window.
    QString EmptySetHint(int s) const;
    // What runs once the outermost handler has ended: messages about parts that could not
    // be drawn, and a reload that had to wait.
    void AfterHandler();
    void CreateCompareItems();
    void CreateArchiveItems();
    void ShowArchiveItemTexts();
    AnsiString ArchiveFilter() const;
    // For an archive of several skins, the place of the one the user chooses (an empty one
    // when the choice was cancelled); nothing for any other problem.
    std::optional<std::string> ChooseSkinInArchive(const FolderLoadProblem& problem,
                                                   const std::string& archive);
    // Compares the skin with the old version at place, and says how that went.
    void CompareWith(const std::string& place);
    // Ends the comparison, showing the skin loaded again.
    void StopComparing();
    // Shows what the comparison shows, says so in the title, and refreshes the zoom window.
    void ShowCompared();
    // Opens the old folder beside the skin and shows the comparison; a failure is said and
    // leaves the window as it was.
    bool OpenComparison(const std::string& folder);
    // The old side read again, after the skin's definitions were; a failure ends the
    // comparison.
    void ReopenOldSide();
    void SayCompareProblem(const FolderLoadProblem& problem, const std::string& folder);
    void ShowCaption();
    // Builds the View menu from the items the definitions lay out.
    void RebuildShowMenu();
    // Shows the check marks of the View menu as the windows stand.
    void MarkShownWindows();

    // SessionEvents
    void SceneChanged(const Rect& area) override;
    void ProgressStart(int maximum) override;
    void ProgressStep() override;
    void ProgressEnd() override;

    std::shared_ptr<quillon::Dialogs> dialogs_;
    Messages texts_ = Messages::Designed();
    std::unique_ptr<TextRenderer> textRenderer_;
    std::unique_ptr<SkinSession> session_;
    // Made after the session it compares with, and gone before it.
    std::unique_ptr<SkinComparison> comparison_;
    // The old folder last compared, offered first by the next comparison.
    std::string comparedFolder_;
    std::string comparedArchiveDir_;
    QProgressBar* redrawBar_ = nullptr;
    // A live reload shows its progress only when it takes long.
    QElapsedTimer progressClock_;
    int progressMaximum_ = 0;
    int progressDone_ = 0;
    SkinWatcher* watcher_ = nullptr;
    QTimer* reloadTimer_ = nullptr;
    // A skin has loaded since the folder was chosen: there is something to follow.
    bool following_ = false;
    // A picture that failed to decode gets one more try before it is reported.
    bool retrying_ = false;
    bool liveReloading_ = false;
    // Handlers running now, one inside the other while a modal dialog runs its loop.
    int handlerDepth_ = 0;
    // A reload came due while a handler ran; it runs right after.
    bool reloadPending_ = false;
    // What changed since the last reload; everything when the names cannot tell.
    std::set<std::string> changedPaths_;
    bool changedEverything_ = false;
    // Changes seen while Follow changes was off, caught up with when it is on again.
    bool changedWhileOff_ = false;
    FollowNotice notice_;
    std::optional<FollowNotice> noticeBeforeDrag_;
    // The scene's size as designed or stored; the client grows by the strip under it.
    QSize sceneSize_;
    // Why the settings file could not be read; empty when it could (or does not exist).
    std::string settingsUnreadable_;
    ProgramFiles program_;
    std::string settingsPath_;
    QWidget* client_ = nullptr;
    bool closed_ = false;
    // The last pointer position on the scene, if the pointer has been there.
    std::optional<QPoint> lastPointer_;
    std::optional<QPoint> restPointer_;
    bool pointerOnScene_ = false;
    QElapsedTimer pointerClock_;
    qint64 lastPointerMove_ = 0;
};

}  // namespace quillon
