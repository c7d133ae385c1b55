#pragma once
// The main window: the scene, the two corner labels and the menus. It shows a skin
// session; its handlers turn Qt events into session calls and show what they give. The
// methods are defined in Form*.cpp files, one per subsystem.
#include <QElapsedTimer>
#include <QMainWindow>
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
#include "ui/FormComponents.h"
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

// Where the form finds its companion files and how it asks the user.
struct FormEnvironment {
    // The executable's path; setting.txt, language.txt and the settings file live beside it.
    std::string ExecutablePath;
    // The dialogs to use; the Qt dialogs when empty.
    std::shared_ptr<Dialogs> DialogSeam;
};

class TQuillonForm : public QMainWindow,
                     public FormControls,
                     public FormMenus,
                     public FormShell,
                     public ZoomHost,
                     private SessionEvents {
    Q_OBJECT
public:
    explicit TQuillonForm(FormEnvironment environment = {});
    ~TQuillonForm() override;

    // The zoom window is made after the main window and handed over here.
    void SetZoomForm(TZoomForm* zoom) { ZoomForm = zoom; }

    // ZoomHost
    const Bitmap& ZoomScene() const override { return ImageBack->Shown(); }
    QPoint ZoomCentre() const override;
    const std::string& SettingsPath() const override { return program_.SettingsPath; }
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

    // The skin file check: each finding of a load as the check reports it. Asked once the
    // load's reading is over, in the order of the check, until the user stops the check
    // (No) or this load's questions (closing one). False when no more are to be asked.
    bool ReportFinding(const Finding& finding);
    void AskAboutFindings();
    // The check report (CheckReport).
    void Report1Click();
    void RefreshCheckReport();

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
    // Reloads begun by changes of the files (for the tests and the curious).
    int LiveReloads = 0;
    // What the strip says now.
    const FollowNotice& Notice() const { return strip_.Notice; }
    SkinWatcher* Watcher() const { return follow_.Watcher; }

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
    void CopyLine1Click();
    // Where the pointer last rested on the scene: the place it stayed a while before it
    // moved on or left, so that its way to a menu does not count; or its last place.
    QPoint RestingPointer() const;
    // How long the pointer stays in one place to rest there.
    static constexpr int RestMilliseconds = 300;

    // The hint over the scene while no skin folder has been chosen (EmptyHint).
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
    SkinComparison* Comparison() const { return compare_.Shown.get(); }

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
    // The two corner labels and the hint over the empty scene.
    void CreateLabels();
    void CreateMenus();
    void CreateSetItems();
    // The Options menu.
    void CreateOptionItems();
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
    // The form is being made: nothing it does yet reaches the zoom window.
    bool constructing_ = true;

    // Comparing with an older version of the skin.
    struct CompareState {
        // Made after the session it compares with, and gone before it.
        std::unique_ptr<SkinComparison> Shown;
        // The old folder last compared, offered first by the next comparison.
        std::string LastFolder;
        // The folder the last archive compared with was found in.
        std::string LastArchiveDir;
    };
    CompareState compare_;

    // The progress bar of a load or a full redraw.
    struct ProgressShown {
        QProgressBar* Bar = nullptr;
        // A live reload shows its progress only when it takes long.
        QElapsedTimer Clock;
        int Maximum = 0;
        int Done = 0;
    };
    ProgressShown progress_;

    // Following the skin's files.
    struct FollowState {
        SkinWatcher* Watcher = nullptr;
        QTimer* ReloadTimer = nullptr;
        // A skin has loaded since the folder was chosen: there is something to follow.
        bool Following = false;
        // A picture that failed to decode gets one more try before it is reported.
        bool Retrying = false;
        bool Reloading = false;
        // A reload came due while a handler ran; it runs right after.
        bool Pending = false;
        // What changed since the last reload; everything when the names cannot tell.
        std::set<std::string> ChangedPaths;
        bool ChangedEverything = false;
        // Changes seen while Follow changes was off, caught up with when it is on again.
        bool ChangedWhileOff = false;
    };
    FollowState follow_;
    // Handlers running now, one inside the other while a modal dialog runs its loop.
    int handlerDepth_ = 0;

    // What the strip under the scene says, and what it said before a drag over the window
    // began to say why the drag would be refused.
    struct StripState {
        FollowNotice Notice;
        std::optional<FollowNotice> BeforeDrag;
    };
    StripState strip_;

    // The program's companion files: where they are, the settings file's path, and why it
    // could not be read (empty when it could, or does not exist).
    struct ProgramPlaces {
        ProgramFiles Files;
        std::string SettingsPath;
        std::string SettingsUnreadable;
    };
    ProgramPlaces program_;

    // The scene's size as designed or stored; the client grows by the strip under it.
    QSize sceneSize_;
    QWidget* client_ = nullptr;
    bool closed_ = false;

    // The pointer on the scene.
    struct PointerTrail {
        // The last position on the scene, if the pointer has been there.
        std::optional<QPoint> Last;
        std::optional<QPoint> Resting;
        bool OnScene = false;
        QElapsedTimer Clock;
        qint64 LastMove = 0;
    };
    PointerTrail pointer_;
};

}  // namespace quillon
