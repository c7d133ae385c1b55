/*
 * Carries a skin from its definition file to a drawn scene and keeps the model, the pictures and
 * the scene that all steps share. SetSkinFolder settles where the skin lies, Load reads the
 * definitions if none have been read, then the pictures and the chip's colours, and the drawing
 * methods hand the model to the compositor. Methods that open an Operation use the variants ending
 * in "Now" for work inside it, since those open none themselves. What the front end must hear goes
 * out through events_, except draw errors, which wait in a list until they are taken.
 */
#include "session/SkinSession.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <utility>

#include "layout/LayoutSetFile.h"
#include "layout/LayoutSets.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/MemoryFiles.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "session/FolderCheck.h"
#include "session/LoadReads.h"
#include "session/SessionInternals.h"
#include "session/SkinArchive.h"
#include "session/SourceLine.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

// events_ points to quietEvents_ from the start, so ShowScene and the progress calls need no null
// test before a front end listens.
SkinSession::SkinSession(SessionPaths paths, TextRenderer& text)
    : paths_(std::move(paths)),
      compositor_(std::make_unique<Compositor>(
          model_, scene_, layer_, sources_, static_cast<CompositorHost&>(*this), text, extents_)),
      events_(&quietEvents_) {}

SkinSession::~SkinSession() = default;

template <typename Lines>
DefinitionReadResult SkinSession::ReadDefinitionsNow(const Lines& lines) {
    // Pointer and drag state name windows by their index in the list that is about to be read
    // again, so both are ended first.
    pointer_ = {};
    EndDrag(drag_);
    // The windows are read afresh, whatever the reading comes to: none has been drawn.
    extents_.Clear();
    DefinitionReadResult result = ReadDefinitionLines(lines, model_, showMenu_);
    if (result.Result != DefinitionReadResult::Outcome::Ok) return result;
    // Window bitmaps take their pixels from the same budget as the pictures.
    result = CheckWindowBudget(model_, SkinPixelBudget);
    if (result.Result != DefinitionReadResult::Outcome::Ok) {
        model_.ColorChipIndex = -1;
        return result;
    }
    // Bitmaps are made only after the budget check has passed, so definitions with too large
    // windows never get to allocate them.
    CreateWindowBitmaps(model_);
    compositor_->ForgetWindows();
    ReadLayoutSetsFromFile(paths_.Settings, model_.LayoutSets, &setsProblem_);
    // Set only once every step above has passed: while it is still false, the next Load reads the
    // definitions again.
    definitionsRead_ = true;
    return result;
}

// Reads the file whether or not definitions were read before, unlike Load. The lines are loaded
// before ReadDefinitionsNow starts, so an exception from LoadLineList leaves the windows, pointer
// and drag untouched.
DefinitionReadResult SkinSession::ReadDefinitionsFile() {
    Operation op(*this, Operation::Settle::All);
    model_.ExeDir = paths_.ExeDir;
    return ReadDefinitionsNow(LoadLineList(paths_.Definitions, TextEncoding::Definition));
}

std::string SkinSession::DefinitionsName() const { return LastPathComponent(paths_.Definitions); }

// Asks the file itself and not the model, so it does not depend on definitions having been read.
std::optional<AnsiString> SkinSession::DefinitionsCaption() const {
    return ReadDefinitionsCaption(paths_.Definitions);
}

AnsiString PublishedLayoutSets(std::string_view settingsText) {
    return UserLayoutSetSections(settingsText);
}

FolderState SkinSession::CheckFolder(const std::string& path) {
    // A memory folder is known only to the program, not to the file system, so its entry answers
    // and the permission tests below do not apply.
    if (InMemoryFolder(path)) {
        const std::optional<MemoryEntry> entry = FindMemoryEntry(path);
        if (!entry) return FolderState::Missing;
        return entry->Folder ? FolderState::Ok : FolderState::NotAFolder;
    }
    struct stat st {};
    // Any failing stat counts as Missing, also one that fails because a parent folder may not be
    // searched.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FolderState::Missing;
    if (!S_ISDIR(st.st_mode)) return FolderState::NotAFolder;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return FolderState::Unreadable;
    ::closedir(dir);
    // Listed but not searchable: no picture in it could be opened.
    if (::access(path.c_str(), X_OK) != 0) return FolderState::Unreadable;
    return FolderState::Ok;
}

void SkinSession::SetSkinFolder(std::string path) {
    // A path within the current archive's private folder keeps that archive. The "/" in the prefix
    // test keeps siblings out: with "/m/1" as the private folder, "/m/1/a" lies inside and "/m/10"
    // does not.
    const bool inPrivate =
        archive_ && !archive_->Private().empty() &&
        (path == archive_->Private() || path.starts_with(archive_->Private() + "/"));
    if (inPrivate) {
        SetSkinDir(std::move(path));
        return;
    }
    SetSkinPlace(SplitSkinPlace(path));
}

void SkinSession::SetSkinPlace(const SkinPlace& place) {
    // A plain folder ends the use of any archive, so that ShownPath, SkinFolderName and
    // WatchedFolders speak of the folder from here on.
    if (!place.Archive) {
        archive_.reset();
        SetSkinDir(place.Path);
        return;
    }
    // Made absolute before it is compared with the archive in use, whose path was made absolute
    // the same way. The path as given is passed along as well.
    const std::string archive = SystemAbsolutePath(place.Path);
    // The same archive again re-syncs its private folder, so that a reload decodes only
    // what changed.
    if (!archive_ || archive_->Path() != archive || archive_->InnerFolder() != place.Folder)
        archive_ = std::make_unique<SkinArchive>(archive, place.Folder, place.Path);
    SetSkinDir(archive_->Private());
}

void SkinSession::SetSkinDir(std::string path) {
    Operation op(*this, Operation::Settle::None);
    // Folder templates are combined as text, which would fold a ".." of the user's path
    // against the wrong folder: the system resolves them first.
    path = SystemAbsolutePath(path);
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    // Trailing slashes were cut and one is put back, so "/skins/a" and "/skins/a//" both give
    // "/skins/a/" and names can be appended as plain text.
    model_.SkinDir = path + "/";
    model_.SkinBasicDir = model_.SkinDir + "basic_interface/";
}

std::string SkinSession::ShownPath(const std::string& path) const {
    return archive_ ? archive_->Shown(path) : path;
}

std::string SkinSession::ShownFile(const std::string& path) const {
    // The qualified call reaches the free function, which the member of the same name would
    // otherwise hide.
    return archive_ ? archive_->Shown(path, true) : quillon::ShownPath(path, model_.SkinDir);
}

// For an archive "/s/a.zip" with the inner folder "blue" this gives "a.zip::blue"; without an
// inner folder, "a.zip". A plain folder loses its closing "/" first, as SkinDir carries one.
std::string SkinSession::SkinFolderName() const {
    if (archive_) {
        const std::string name = LastPathComponent(archive_->Path());
        return archive_->InnerFolder().empty() ? name : name + "::" + archive_->InnerFolder();
    }
    std::string folder = model_.SkinDir;
    if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    return LastPathComponent(folder);
}

LoadResult SkinSession::Load() {
    Operation op(*this, Operation::Settle::All);
    LoadResult result;
    // False until the last step has passed, so each early return leaves the skin marked as not
    // loaded. The results of the load before are dropped here too and cannot mix with the new
    // ones.
    model_.SkinLoaded = false;
    model_.SkinFiles.clear();
    findings_.clear();
    folderFindings_.clear();
    drawErrors_.clear();
    pictures_.clear();
    picturesByPath_.clear();
    // The definitions are read here only the first time; a later Load takes up new pictures but
    // keeps the model's windows. ReadDefinitionsFile is the way to take up a changed file.
    if (!definitionsRead_) {
        result.DefinitionsRead = true;
        result.Definitions =
            ReadDefinitionsNow(LoadLineList(paths_.Definitions, TextEncoding::Definition));
        if (result.Definitions.Result != DefinitionReadResult::Outcome::Ok) {
            result.Result = LoadResult::Outcome::DefinitionError;
            return result;
        }
    }
    model_.ExeDir = paths_.ExeDir;
    pictures_ = ReadPictures(model_, nullptr).Records;
    IndexPictures();
    folderFindings_ = FolderFindingsOf(model_);
    // Gathered before the chip is sampled, so that a skin refused for its chip still has its
    // findings to report.
    GatherFindings();
    try {
        // Only a PlatformError is taken as a missing chip; any other exception leaves Load with
        // SkinLoaded still false.
        SampleChipColors(model_);
    } catch (const PlatformError&) {
        result.Result = LoadResult::Outcome::NoColorChip;
        return result;
    }
    model_.SkinLoaded = true;
    return result;
}

std::uint64_t SkinSession::PixelBudgetLeft() const {
    std::uint64_t used = WindowPixels(model_);
    // A file without a bitmap costs nothing. The cast comes before the product so that it is taken
    // in 64 bits: 50000 by 50000 is 2,500,000,000, more than a 32-bit int holds.
    for (const SkinFile& file : model_.SkinFiles) {
        if (file.Bitmap)
            used += static_cast<std::uint64_t>(file.Bitmap->Width()) * file.Bitmap->Height();
    }
    // The numbers are unsigned, so a plain difference would wrap to a huge budget once more than
    // the whole is used.
    return used < SkinPixelBudget ? SkinPixelBudget - used : 0;
}

// Worked out from the model on each call; findings_ and folderFindings_ stay as they are.
std::vector<Finding> SkinSession::CheckFolders() const {
    std::vector<Finding> found = UnusedPictures(model_);
    for (Finding& clipped : ClippedParts(model_)) found.push_back(std::move(clipped));
    return found;
}

std::vector<WatchedFolder> SkinSession::WatchedFolders() const {
    // Keyed by folder, so a folder that holds the definitions and pictures alike becomes one entry
    // with all its names and is watched once.
    std::map<std::string, WatchedFolder> folders;
    // "/a/b.bmp" gives "/a/". For a path without "/" npos + 1 wraps to 0 and the folder is empty.
    auto folderOf = [](const std::string& path) {
        return path.substr(0, path.find_last_of('/') + 1);
    };
    auto add = [&](const std::string& folder) -> WatchedFolder& {
        WatchedFolder& entry = folders[folder];
        entry.Folder = folder;
        return entry;
    };
    const std::string& definitions = paths_.Definitions;
    // Added in every case, so that a definition file that did not read is still watched.
    add(folderOf(definitions)).Names.push_back(LastPathComponent(definitions));
    if (archive_) {
        // The private folder changes only when the archive does.
        add(folderOf(archive_->Path())).Names.push_back(LastPathComponent(archive_->Path()));
    } else if (definitionsRead_) {
        for (const std::string& folder : PictureFolders(model_)) add(folder).Pictures = true;
        // The skin folder and its basic_interface folder are looked at for a stray file.
        add(model_.SkinDir).Pictures = true;
        // This folder is optional, so it is added only where it exists and can be read.
        if (CheckFolder(model_.SkinBasicDir) == FolderState::Ok)
            add(model_.SkinBasicDir).Pictures = true;
    }
    for (const PictureRecord& picture : pictures_) {
        // A record without a path has no folder to watch, and with an archive the archive file
        // stands for all its pictures.
        if (picture.Path.empty() || archive_) continue;
        add(folderOf(picture.Path)).Names.push_back(LastPathComponent(picture.Path));
    }
    std::vector<WatchedFolder> list;
    for (auto& [folder, entry] : folders) {
        // std::unique removes only neighbours that are equal, so the names must be sorted first.
        std::sort(entry.Names.begin(), entry.Names.end());
        entry.Names.erase(std::unique(entry.Names.begin(), entry.Names.end()), entry.Names.end());
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<UsedFile> SkinSession::FilesUsed() const {
    std::vector<UsedFile> used;
    // Maps a path to its position in the list, not to its address, because the list may move its
    // elements as it grows.
    std::map<std::string, std::size_t> seen;
    auto add = [&](const std::string& path, bool content, bool unused = false) {
        auto [it, fresh] = seen.try_emplace(path, used.size());
        if (fresh) {
            used.push_back({path, content, unused});
        } else if (content) {
            // A path added again is not listed twice, but a read of its content outweighs a mere
            // look at its name, whichever came first.
            used[it->second].ContentRead = true;
        }
    };
    for (const PictureRecord& picture : pictures_) {
        if (picture.Stamp.Size >= 0) {
            add(picture.Path, true);
            continue;
        }
        // A missing name with a "\" is told apart by a file of that very name.
        if (picture.File.Name.find('\\') == AnsiString::npos) continue;
        const std::string asPath = Cp932PathToFs(picture.File.Name);
        // Also guards the subtraction below: the requested path is at least as long as the tail
        // that is cut from it.
        if (!picture.Requested.ends_with(asPath)) continue;
        std::string literal =
            picture.Requested.substr(0, picture.Requested.size() - asPath.size()) +
            Cp932ToUtf8(picture.File.Name);
        // With "/s/sub/a" requested for the name "sub\a", the tail "sub/a" has been replaced by
        // the name, giving "/s/sub\a", and this makes it "/s/sub\a.bmp".
        if (literal.find(".jpg") == std::string::npos) literal += ".bmp";
        CaseInsensitiveLookup lookup;
        if (lookup.IsFile(literal)) add(lookup.Resolve(literal), false);
    }
    for (const Finding& finding : findings_) {
        if (finding.Problem == Finding::Kind::Stray) add(finding.Path, false);
        if (finding.Problem == Finding::Kind::Unused) add(finding.Path, false, true);
    }
    return used;
}

std::vector<DrawError> SkinSession::UndrawableParts() const {
    std::vector<DrawError> parts;
    for (std::size_t w = 0; w < model_.WindowList.size(); ++w) {
        const vWindow& window = model_.WindowList[w];
        for (std::size_t p = 0; p < window.Parts.size(); ++p) {
            if (window.Parts[p].Mode < FirstUnknownMode) continue;
            parts.push_back({static_cast<int>(w), static_cast<int>(p), window.Name,
                             p < window.PartLines.size() ? window.PartLines[p] : 0});
        }
    }
    return parts;
}

std::vector<DrawError> SkinSession::TakeNewDrawErrors() {
    std::vector<DrawError> errors;
    // The swap empties the session's list, so each error is handed out once; drawErrors_ keeps its
    // own copy.
    errors.swap(newDrawErrors_);
    return errors;
}

void SkinSession::Unload() {
    Operation op(*this, Operation::Settle::All);
    EndDrag(drag_);
    model_.SkinLoaded = false;
    // The entries stay and only their bitmaps go, so code that walks the files must allow for a
    // null Bitmap, as PixelBudgetLeft does.
    for (SkinFile& file : model_.SkinFiles) file.Bitmap.reset();
    model_.WindowBitmaps.clear();
    model_.Backdrop.reset();
    model_.BackdropColour.reset();
    sources_.Windows.clear();
}

void SkinSession::SetProvenance(bool on) {
    // Turning this off does not free the scene's plane here; SetSceneSize does so the next time it
    // runs.
    sources_.On = on;
    // Feedback drawn again writes the tags as this asks.
    compositor_->ForgetFeedback();
    // The scene's plane is made only while it is kept: a scene is the largest plane.
    if (on &&
        (sources_.Scene.Width() != scene_.Width() || sources_.Scene.Height() != scene_.Height())) {
        sources_.Scene.SetSize(scene_.Width(), scene_.Height());
    }
}

void SkinSession::SetSceneSize(int width, int height) {
    Operation op(*this, Operation::Settle::All);
    scene_.SetSize(width, height);
    if (sources_.On) {
        sources_.Scene.SetSize(scene_.Width(), scene_.Height());
    } else {
        sources_.Scene = SourcePlane();
    }
    // The backdrop was tiled for the old size, so it is dropped with all that describes it, and
    // plain fuchsia stands in. A caller that wants its picture back sets it again after the size.
    model_.Backdrop.reset();
    model_.BackdropColour = ColorToPixel(clFuchsia);
    backdropFile_.clear();
    backdropTileWidth_ = backdropTileHeight_ = 0;
    ShowScene({0, 0, width, height});
}

void SkinSession::SetBackdropPicture(const Bitmap& picture, std::string file) {
    Operation op(*this, Operation::Settle::None);
    // Tiled to the scene as it is now, so the scene's size must be set first. Nothing is painted
    // here; DrawAfresh puts the new backdrop on the scene.
    model_.Backdrop = TiledBackdrop(scene_.Width(), scene_.Height(), picture);
    backdropFile_ = std::move(file);
    // The size of one tile is kept apart, since the backdrop made from it has the size of the
    // scene.
    backdropTileWidth_ = picture.Width();
    backdropTileHeight_ = picture.Height();
}

// Returns the reason for a failure, or an empty text for success. The picture is read before
// anything changes, so a failure keeps the old backdrop.
std::string SkinSession::SetBackdropFile(const std::string& path) {
    std::unique_ptr<Bitmap> picture;
    try {
        picture = ReadBackdropPicture(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    SetBackdropPicture(*picture, path);
    return {};
}

void SkinSession::ShowScene(const Rect& area) {
    // A window 50 wide at left -10 is reported as 0 to 40, and one wholly outside the scene is not
    // reported at all.
    const Rect clipped = Intersect(area, Rect{0, 0, scene_.Width(), scene_.Height()});
    if (!clipped.Empty()) events_->SceneChanged(clipped);
}

const SourcePlane* SkinSession::SettledSceneTags() {
    Operation op(*this, Operation::Settle::All);
    return sources_.SceneTags(scene_);
}

void SkinSession::ApplySet(int s) {
    Operation op(*this, Operation::Settle::All);
    ApplyLayoutSet(model_, s);
    DrawAfresh();
}

void SkinSession::DrawAfresh() {
    // The backdrop goes over the whole scene first: it wipes the windows from their old places,
    // and the windows are then drawn on top.
    PaintBackdrop(model_, scene_, sources_.SceneTags(scene_),
                  {0, 0, scene_.Width(), scene_.Height()});
    ShowScene({0, 0, scene_.Width(), scene_.Height()});
    RedrawAllWindowsNow();
}

void SkinSession::ComposeLike(const SkinSession& other) {
    Operation op(*this, Operation::Settle::All);
    EndDrag(drag_);
    if (scene_.Width() != other.scene_.Width() || scene_.Height() != other.scene_.Height()) {
        scene_.SetSize(other.scene_.Width(), other.scene_.Height());
        sources_.Scene.SetSize(scene_.Width(), scene_.Height());
    }
    // A copy of the pixels, as each session owns its backdrop and may drop it while the other
    // still draws.
    model_.Backdrop =
        other.model_.Backdrop ? std::make_unique<Bitmap>(*other.model_.Backdrop) : nullptr;
    model_.BackdropColour = other.model_.BackdropColour;
    backdropFile_ = other.backdropFile_;
    backdropTileWidth_ = other.backdropTileWidth_;
    backdropTileHeight_ = other.backdropTileHeight_;
    mascot_ = other.mascot_;

    // Translates window numbers: ours[2] == 5 means that window 2 there is window 5 here. Indices
    // taken from the other session must pass through it before they are used on this model.
    const std::vector<int> ours = TakeLayout(other.model_, model_);
    // The feedback last shown there counts as shown here, so that the same pointer
    // step changes the same part on both.
    pointer_ = other.pointer_;
    const int hit = pointer_.LastHitWindow;
    pointer_.LastHitWindow = hit >= 0 && static_cast<std::size_t>(hit) < ours.size()
                                 ? ours[static_cast<std::size_t>(hit)]
                                 : NoWindow;
    // The rest of the pointer state belongs to the window last hit, so without a counterpart here
    // none of it is kept.
    if (pointer_.LastHitWindow == NoWindow) pointer_ = {};
    DrawAfresh();
    // A drag under way there goes on here too.
    const int dragged = other.drag_.DragWindow;
    if (dragged >= 0 && static_cast<std::size_t>(dragged) < ours.size()) {
        ResumeDrag(ours[static_cast<std::size_t>(dragged)], other.drag_);
    }
}

SaveSetResult SkinSession::SaveSet(int s) {
    Operation op(*this, Operation::Settle::None);
    // Sets from the definition file are refused before the model is touched.
    if (s >= FirstDefinitionSet) return SaveSetResult::DefinitionSet;
    // Stored in the model before the file is written, so after a failed write the set still holds
    // the new layout in memory and saveFailure_ holds the reason.
    StoreLayoutSet(model_, s);
    try {
        ProfileFile ini(paths_.Settings);
        ini.Update([&](ProfileFile& file) { WriteLayoutSet(file, s, model_.WindowList); });
    } catch (const ProfileWriteError& e) {
        saveFailure_ = e.what();
        return SaveSetResult::WriteFailed;
    }
    return SaveSetResult::Saved;
}

void SkinSession::ShowWindow(int w, bool visible) {
    Operation op(*this, Operation::Settle::All);
    if (w < 0 || static_cast<std::size_t>(w) >= model_.WindowList.size()) return;
    vWindow& window = model_.WindowList[static_cast<std::size_t>(w)];
    // Recorded before the test for a backdrop and bitmaps, so that a window switched while nothing
    // can be drawn yet has its new state when drawing starts.
    window.Visible = visible;
    window.UserShown = true;
    if (!HasBackdrop(model_) || static_cast<std::size_t>(w) >= model_.WindowBitmaps.size()) return;
    const Rect area = WindowRect(window);
    SourcePlane* sceneTags = sources_.SceneTags(scene_);
    {
        SourcePlane backgroundTags;
        // The scene is composed without this window and only the window's area is copied back,
        // which uncovers whatever lies beneath it, whether the window is now shown or hidden.
        std::unique_ptr<Bitmap> background =
            SceneWithout(model_, scene_, w, &sources_, &backgroundTags);
        CopyRect(scene_, sceneTags, area.Left, area.Top, *background, area,
                 TagSource{&backgroundTags, NoSource});
    }
    if (window.Visible) {
        const auto index = static_cast<std::size_t>(w);
        // The bitmap is drawn over everything else in its area, so the window must also be the
        // front one in the model, or the next full redraw would order them differently.
        BringToFront(model_, static_cast<unsigned>(w));
        DrawBitmap(scene_, sceneTags, window.Left, window.Top, *model_.WindowBitmaps[index],
                   TagSource{sources_.WindowTags(index), WindowTag(index)});
    }
    ShowScene(area);
    DrawWindowNow(w, AllParts, true, StateNormal);
}

void SkinSession::PlaceWindow(int w, int left, int top) {
    Operation op(*this, Operation::Settle::All);
    if (w < 0 || static_cast<std::size_t>(w) >= model_.WindowList.size()) return;
    vWindow& window = model_.WindowList[static_cast<std::size_t>(w)];
    // Far enough for any window of a scene to leave it, near enough for sums of sides.
    window.Left = std::clamp(left, -MaxWindowPlace, MaxWindowPlace);
    window.Top = std::clamp(top, -MaxWindowPlace, MaxWindowPlace);
    window.UserPlaced = true;
    // The place the window left must show what lay beneath it, so the whole scene is painted again
    // and not the window alone.
    DrawAfresh();
}

void SkinSession::DrawWindow(int window, int part, bool rebuild, PartState state) {
    Operation op(*this, Operation::Settle::All);
    DrawWindowNow(window, part, rebuild, state);
}

// For callers that already hold an Operation, such as ShowWindow; DrawWindow is the entry that
// opens one.
void SkinSession::DrawWindowNow(int window, int part, bool rebuild, PartState state) {
    compositor_->DrawWindow(window, part, rebuild, state);
}

void SkinSession::RedrawAllWindows() {
    Operation op(*this, Operation::Settle::All);
    RedrawAllWindowsNow();
}

void SkinSession::RedrawAllWindowsNow() {
    // A full redraw meets the undrawable parts again, so the old list would only repeat them.
    // newDrawErrors_ is left alone, as it waits for TakeNewDrawErrors.
    drawErrors_.clear();
    compositor_->RedrawAllWindows();
}

void SkinSession::UnknownMode(int window, int part) {
    DrawError error{window, part, {}, 0};
    if (window >= 0 && static_cast<std::size_t>(window) < model_.WindowList.size()) {
        const vWindow& w = model_.WindowList[static_cast<std::size_t>(window)];
        error.WindowName = w.Name;
        if (part >= 0 && static_cast<std::size_t>(part) < w.PartLines.size()) {
            error.Line = w.PartLines[static_cast<std::size_t>(part)];
        }
    }
    // Said by the front end once the operation is over, never from inside the drawing.
    drawErrors_.push_back(error);
    newDrawErrors_.push_back(error);
}

// Passed on as it comes, without the clipping that ShowScene does.
void SkinSession::SceneChanged(const Rect& area) { events_->SceneChanged(area); }
void SkinSession::ProgressStart(int maximum) { events_->ProgressStart(maximum); }
void SkinSession::ProgressStep() { events_->ProgressStep(); }
void SkinSession::ProgressEnd() { events_->ProgressEnd(); }

}  // namespace quillon
