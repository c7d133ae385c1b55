#pragma once
// A skin session: everything one loaded skin is (its definitions, pictures, window bitmaps
// and stacking order, backdrop and scene, pointer and drag state, the findings of its last
// load) and the operations the program offers on it. Every front end drives a session and
// nothing else, so that every rule lives here or below.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "definition/DefinitionReader.h"
#include "definition/SkinModel.h"
#include "layout/Pointer.h"
#include "platform/Bitmap.h"
#include "platform/PictureName.h"
#include "scene/Compositor.h"
#include "scene/PartExtents.h"
#include "scene/Provenance.h"
#include "session/ButtonStates.h"
#include "session/Finding.h"
#include "session/PixelSource.h"
#include "skin/LoadImageFile.h"

namespace quillon {

class SkinArchive;
struct SkinPlace;

// Where a session finds its files.
struct SessionPaths {
    std::string ExeDir;       // the program's folder, ending in "/" (for "%execdir%")
    std::string Definitions;  // the definition file
    std::string Settings;     // the settings file that keeps the user's layout sets
};

// A part that the compositor met and cannot draw.
struct DrawError {
    int Window = NoWindow;
    int Part = NoPart;
    AnsiString WindowName;
    int Line = 0;  // the part's definition line, from 1
};

// What a front end hears while an operation of the session runs. The operation is not
// over yet: a listener shows what it is told and starts nothing, no session operation and
// no modal dialog. Every method has a quiet default.
class SessionEvents {
public:
    virtual ~SessionEvents() = default;
    // The rectangle of the scene that changed and must be shown again.
    virtual void SceneChanged(const Rect& area) { (void)area; }
    // The progress of a load or a full redraw.
    virtual void ProgressStart(int maximum) { (void)maximum; }
    virtual void ProgressStep() {}
    virtual void ProgressEnd() {}
};

// An operation was started while another one ran (a listener broke its promise).
class SessionBusy : public std::logic_error {
public:
    SessionBusy() : std::logic_error("A skin operation was started while another one ran.") {}
};

// How a skin folder stands before it is loaded.
enum class FolderState { Ok, Missing, NotAFolder, Unreadable };

struct LoadResult {
    enum class Outcome {
        Loaded,
        DefinitionError,  // a broken definition line or no colour chip: see Definitions
        NoColorChip       // the colour chip names no picture of the skin
    };
    Outcome Result = Outcome::Loaded;
    // True when the load read the definitions afresh (the View menu follows them).
    bool DefinitionsRead = false;
    DefinitionReadResult Definitions;
    // Parts the first drawing will meet and cannot draw are not known yet; the findings
    // of the load are in Findings(), for the front end to show once the load is over.
};

// What reading a changed skin again came to. Anything but Reloaded leaves the session as
// it was: the last good scene stays.
struct ReloadResult {
    enum class Outcome {
        Reloaded,
        DefinitionsUnreadable,  // Detail: why
        DefinitionError,        // see Definitions
        PictureFailed,          // Detail: the picture's file (a picture that loaded before)
        NoColorChip
    };
    Outcome Result = Outcome::Reloaded;
    DefinitionReadResult Definitions;
    std::string Detail;
    // PictureFailed: the picture as a finding names it (file, path, definition line, why).
    Finding Failed;
    // How many pictures were decoded again, and how many kept as they were.
    int Decoded = 0;
    int Kept = 0;
    // Windows drawn again; the others kept their bitmaps.
    int Redrawn = 0;
    // The definitions were read again (the View menu follows them).
    bool DefinitionsRead = false;
};

// A folder whose entries a reload reads: the names in it that matter, and whether any
// picture file appearing or going there matters too (the check lists such folders).
struct WatchedFolder {
    std::string Folder;  // ending in "/"
    std::vector<std::string> Names;
    bool Pictures = false;
};

// A file the last load used: a picture whose bytes it read, or a file whose presence alone
// told it something (a picture no line names, a stray file, a name with a "\" that no
// path reaches). Whatever loads the skin elsewhere needs these, and no other file.
struct UsedFile {
    std::string Path;  // as the system found it
    bool ContentRead = false;
    bool Unused = false;  // a picture no line names: only the file check needs it
};

// The identity of a file as it was read: a rewrite, a rename over it or a touch changes it.
struct FileStamp {
    unsigned long long Device = 0, Inode = 0;
    long long Size = -1, ModifiedSeconds = 0, ModifiedNanoseconds = 0, ChangedSeconds = 0,
              ChangedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What saving a layout set came to.
enum class SaveSetResult { Saved, DefinitionSet, WriteFailed };

class SkinSession : private CompositorHost {
public:
    // text draws the text of text parts.
    SkinSession(SessionPaths paths, TextRenderer& text);
    ~SkinSession() override;
    SkinSession(const SkinSession&) = delete;
    SkinSession& operator=(const SkinSession&) = delete;

    // Who hears of the work of operations; nobody by default.
    void SetEvents(SessionEvents* events) { events_ = events ? events : &quietEvents_; }
    // An operation is running.
    bool Busy() const { return busy_; }

    const SessionPaths& Paths() const { return paths_; }
    const SkinModel& Model() const { return model_; }
    // How far each picture part reached when last drawn, which the pointer goes by.
    const PartExtents& Extents() const { return extents_; }
    // The definition file's own name, as messages and source lines name it.
    std::string DefinitionsName() const;
    // The window caption the definition file's first line gives, read now; nothing when
    // there is no such file. Throws FileReadError for a file that cannot be read.
    std::optional<AnsiString> DefinitionsCaption() const;

    // Reads the definition file. On success the windows get fresh bitmaps and the user's
    // layout sets are read from the settings file; the folder placeholders resolve as a load
    // resolves them. Throws FileReadError when it cannot be read.
    DefinitionReadResult ReadDefinitionsFile();
    // The View menu's items as the last reading laid them out.
    const std::vector<ShowMenuEntry>& ShowMenu() const { return showMenu_; }

    // The skin folder: a trailing "/" is dropped, as file managers may add one.
    static FolderState CheckFolder(const std::string& path);
    // A folder, an archive or ARCHIVE::FOLDER: an archive is unpacked into the session's
    // private folder by the load (LoadSessionFolder); the same archive again keeps it.
    void SetSkinFolder(std::string path);
    // The same for a place already told apart (SplitSkinPlace).
    void SetSkinPlace(const SkinPlace& place);
    // The archive the skin comes from; null for a folder.
    SkinArchive* Archive() const { return archive_.get(); }
    // A path as the user sees it: a file of an archive's private folder as ARCHIVE:MEMBER.
    std::string ShownPath(const std::string& path) const;
    // A picture's path as the inspector and the strip show it: relative to the skin folder,
    // or a member as ARCHIVE:MEMBER by the archive's file name.
    std::string ShownFile(const std::string& path) const;
    // The folder's own name, for captions.
    std::string SkinFolderName() const;

    // A session that only composes scenes and is never reloaded (the command line's
    // pictures): its loads look for no finding about the folders and stamp no file.
    void SetSceneOnly(bool on) { sceneOnly_ = on; }
    bool SceneOnly() const { return sceneOnly_; }
    // Why the settings file could not give the user's sets when the definitions were last
    // read; empty when it could.
    const std::string& LayoutSetsProblem() const { return setsProblem_; }

    // Frees the pictures and loads the skin folder; reads the definitions first when no
    // reading has succeeded yet. A definition file that cannot be read throws FileReadError.
    // Asks nothing: the findings are in Findings() afterwards.
    LoadResult Load();
    // The findings of the last load, in the order they were made: each picture's as it
    // loads, a stray file, the unused pictures, the files not to hand out, the clipped
    // parts, then the short window lines.
    const std::vector<Finding>& Findings() const { return findings_; }
    // The skin folder against the definitions, for the pictures as loaded: picture files
    // no definition names (Unused), then parts whose picture reaches outside its window
    // (Clipped).
    std::vector<Finding> CheckFolders() const;
    // What the load's pixel budget (SkinPixelBudget) has left beside the window bitmaps
    // and the pictures; whatever else a front end makes of the skin takes it from there.
    std::uint64_t PixelBudgetLeft() const;
    // Parts the last full drawing met and could not draw.
    const std::vector<DrawError>& DrawErrors() const { return drawErrors_; }
    // The parts met and not drawn since the last call, for a front end to say so once
    // the operation that met them is over.
    std::vector<DrawError> TakeNewDrawErrors();
    // Parts that no drawing could show (a mode the compositor does not know), in
    // definition order; the command line refuses such a skin before drawing it.
    std::vector<DrawError> UndrawableParts() const;
    // Reads the definitions and the pictures again for an author who is editing them, and
    // shows them in place: only pictures whose file changed are decoded; a window the user
    // dragged stays where it is, and one shown or hidden from the View menu stays so; the
    // other windows and any new one take their places from set checkedSet as read now; a
    // removed window goes. A drag under way goes on over the new scene.
    // The backdrop, the mascot mark and the user's sets in memory stay. A failure changes
    // nothing (see ReloadResult). changed names the files known to have changed (paths as
    // WatchedFolders gives them); without it every file is looked at. When only pictures
    // changed, only the windows that show them are drawn again.
    ReloadResult ReloadInPlace(int checkedSet, const std::vector<std::string>* changed = nullptr);
    // The folders and names whose changes a reload would see: the definition file in its
    // folder, every picture file read, and every folder the pictures are read from.
    std::vector<WatchedFolder> WatchedFolders() const;
    // The files the last load used, each once, in the order it met them.
    std::vector<UsedFile> FilesUsed() const;
    // The definitions have been read without error in this session.
    bool DefinitionsRead() const { return definitionsRead_; }

    // Frees the pictures and the window bitmaps, as closing the program does.
    void Unload();

    // The scene and its backdrop: a new size gives a plain fuchsia backdrop.
    void SetSceneSize(int width, int height);
    const Bitmap& Scene() const { return scene_; }
    // A picture tiled over the whole scene as its backdrop; file names it for the inspector.
    void SetBackdropPicture(const Bitmap& picture, std::string file = {});
    // The same from a JPEG file; the old backdrop stays and the reason (naming the file) is
    // returned when it cannot be read, an empty text when the backdrop changed.
    std::string SetBackdropFile(const std::string& path);
    // Draws each button in its three states on its window bitmap and cuts them at their
    // crops, then draws every window touched as it was.
    void CaptureButtonStates(const std::vector<ButtonStates*>& buttons);
    // The mascot option: mode 4 parts and text parts are drawn only while it is on.
    void SetMascot(bool on) { mascot_ = on; }
    bool Mascot() const { return mascot_; }

    // Places every window from layout set s and draws the scene afresh.
    void ApplySet(int s);
    // Composes this skin as `other` is composed: the scene's size, the backdrop and the
    // mascot mark, and every window both have (paired by name) placed, shown or hidden and
    // stacked as there; then draws the scene afresh. A window of this skin alone stays as
    // it was, behind the others.
    void ComposeLike(const SkinSession& other);
    // Stores every window's place into user set s and writes it to the settings file in
    // one replace. Sets 9 and 10 come from the definitions and are refused.
    SaveSetResult SaveSet(int s);
    // Why the last SaveSet could not write the settings file.
    const std::string& SaveFailure() const { return saveFailure_; }
    // Shows or hides window w and puts the scene right.
    void ShowWindow(int w, bool visible);
    // Puts window w at (left, top), as a drag that ended there would, and draws the scene
    // afresh. Places further than MaxWindowPlace from the scene's corner are taken as that.
    void PlaceWindow(int w, int left, int top);
    static constexpr int MaxWindowPlace = 1 << 20;

    // The compositor's two operations.
    void DrawWindow(int window, int part, bool rebuild, PartState state);
    void RedrawAllWindows();

    // Where scene pixel (x, y) came from. Provenance is kept while drawing unless switched
    // off; switched on again, it takes effect from the next full redraw.
    PixelSource SourceAt(int x, int y) const;
    void SetProvenance(bool on);
    // The scene's tags with every drag step's written, or null when they are not kept.
    const SourcePlane* SettledSceneTags();
    bool ProvenanceOn() const { return sources_.On; }

    // The pointer on the scene. A press on a window that is no button starts dragging it
    // (never with the right button); the right button's release draws the window afresh.
    int TrackPointer(int x, int y, PointerMode mode);
    void PointerDown(int x, int y, bool rightButton);
    void PointerMove(int x, int y, bool leftButtonHeld);
    void PointerUp(int x, int y, bool rightButton);
    // The pointer has left the scene: no button stays lit.
    void PointerLeft();
    int DragWindow() const { return drag_.DragWindow; }
    const DragState& Drag() const { return drag_; }
    const PointerState& Pointer() const { return pointer_; }

private:
    void SetSkinDir(std::string path);
    class Operation;
    template <typename Lines>
    DefinitionReadResult ReadDefinitionsNow(const Lines& lines);
    void DrawWindowNow(int window, int part, bool rebuild, PartState state);
    void RedrawAllWindowsNow();
    // The backdrop over the whole scene, and every window on it.
    void DrawAfresh();
    int TrackPointerNow(int x, int y, PointerMode mode);
    // Ends a drag under way and gives its window and offsets, to be resumed once the scene
    // has been drawn again.
    DragState TakeDrag();
    // Drags window w again, grabbed where `was` held its window; nothing when no drag was
    // under way or w is gone or hidden.
    void ResumeDrag(int w, const DragState& was);

    // CompositorHost
    bool MascotOn() const override { return mascot_; }
    void UnknownMode(int window, int part) override;
    void SceneChanged(const Rect& area) override;
    void ProgressStart(int maximum) override;
    void ProgressStep() override;
    void ProgressEnd() override;

    // Where a picture of SkinFiles came from, index for index.
    struct PictureRecord {
        std::string Requested;  // the path the loader asked for
        std::string Path;       // the file read, as found
        FileNameSize File;      // as declared
        int Line = 0;           // the declaring line, from 1
        FileStamp Stamp;
        int Findings = 0;
        std::vector<Finding> Found;  // what the check found in it
        bool Loaded = false;
        bool Declared = false;  // the definitions give its size
        bool Trusted = false;   // the stamp was old enough to tell a later change
        // Why it did not load.
        LoadFailure Failure = LoadFailure::Missing;
    };
    class RecordingSource;
    struct KeptPicture {
        const PictureRecord* Record;
        const SkinFile* File;
    };
    using KeptPictures = std::map<std::string, KeptPicture>;
    struct PicturePass {
        std::vector<PictureRecord> Records;
        int Decoded = 0;
        int Kept = 0;
    };

    // Reads every picture of model into its SkinFiles; kept gives pictures that need no
    // decoding again.
    PicturePass ReadPictures(SkinModel& model, const KeptPictures* kept);
    // The findings of every picture, then those about the folders as a whole.
    void GatherFindings();
    void IndexPictures();
    // Only the pictures changed: decodes them and draws the windows that show them. No
    // answer when the change needs a reload of everything.
    std::optional<ReloadResult> ReloadChangedPictures(const std::vector<std::string>& changed);
    // The indices of the pictures read from the changed files; nothing when the change
    // needs a reload of everything.
    std::optional<std::vector<std::size_t>> TouchedPictures(
        const std::vector<std::string>& changed) const;
    // What the windows and the other pictures leave of the load's budget to the touched.
    PixelBudget BudgetBeside(const std::vector<std::size_t>& touched) const;
    // A picture decoded again, before it replaces the one at Index.
    struct FreshPicture {
        std::size_t Index;
        SkinFile File;
        PictureRecord Record;
    };
    // Decodes each touched picture; false, with result saying which, when one that the last
    // scene showed fails.
    bool DecodeTouched(const std::vector<std::size_t>& touched, PixelBudget& budget,
                       std::vector<FreshPicture>& fresh, ReloadResult& result);
    // Puts the fresh pictures in their places and draws again what shows them.
    void ShowFreshPictures(std::vector<FreshPicture>& fresh,
                           const std::vector<std::size_t>& touched, ReloadResult& result);
    ReloadResult ReloadEverything(int checkedSet);
    // The steps of a reload of everything, each false with result saying why it stopped:
    // the definitions read into next, its pictures (the unchanged ones kept), the windows
    // placed (giving the window a drag under way moved to), and next shown as the skin.
    bool ReadNextDefinitions(SkinModel& next, std::vector<ShowMenuEntry>& menu,
                             ReloadResult& result) const;
    bool ReadNextPictures(SkinModel& next, PicturePass& pass, ReloadResult& result);
    int PlaceNextWindows(SkinModel& next, int checkedSet) const;
    void ShowNextSkin(SkinModel& next, std::vector<ShowMenuEntry>& menu, PicturePass& pass,
                      std::vector<Finding>& folderFindings);
    // A Thumbs.db in the skin folder or its basic_interface folder.
    static std::optional<Finding> StrayFile(const SkinModel& model);
    // What a load finds about the folders of model as a whole: a stray file, the pictures
    // no line names; nothing for a session that only composes scenes.
    std::vector<Finding> FolderFindingsOf(const SkinModel& model) const;
    void ShowScene(const Rect& area);
    // Writes the scene tags that drag steps left out; every other drawing calls it first.
    void SettleTags() {
        compositor_->SettleScene();
        SettleDragTags(model_, scene_, drag_, &sources_);
    }

    SessionPaths paths_;
    std::unique_ptr<SkinArchive> archive_;
    SkinModel model_;
    std::vector<ShowMenuEntry> showMenu_;
    Bitmap scene_;
    Bitmap layer_;
    Provenance sources_;
    PartExtents extents_;
    // The backdrop picture's file and size, for the inspector; none for the plain backdrop.
    std::string backdropFile_;
    int backdropTileWidth_ = 0;
    int backdropTileHeight_ = 0;
    std::unique_ptr<Compositor> compositor_;
    SessionEvents quietEvents_;
    SessionEvents* events_ = nullptr;
    bool busy_ = false;
    bool definitionsRead_ = false;
    std::vector<DrawError> newDrawErrors_;
    // Findings about the folders (a stray file, unused pictures), kept while no folder
    // listing changes.
    std::vector<Finding> folderFindings_;
    std::unordered_map<std::string, std::vector<std::size_t>> picturesByPath_;
    bool mascot_ = false;
    bool sceneOnly_ = false;
    std::string setsProblem_;
    PointerState pointer_;
    DragState drag_;
    std::vector<Finding> findings_;
    std::vector<DrawError> drawErrors_;
    std::vector<PictureRecord> pictures_;
    std::string saveFailure_;
};

// The sections "Set1" to "Set9" of a settings file's text, as the session reads them, each
// line ending in CR LF: what of a user's settings a page may publish.
AnsiString PublishedLayoutSets(std::string_view settingsText);

}  // namespace quillon
