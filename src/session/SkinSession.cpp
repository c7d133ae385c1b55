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
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "session/FolderCheck.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// Turns the loader's reports into findings.
class FindingCollector : public SkinLoadHost {
public:
    FindingCollector(const SkinModel& model, LoadObserver& observer,
                     std::function<void(Finding)> report)
        : model_(model),
          observer_(observer),
          report_(std::move(report)),
          lines_(DeclaredFileLines(model)) {}

    void ProgressStart(int maximum) override { observer_.ProgressStart(maximum); }
    void ProgressStep() override {
        ++file_;
        observer_.ProgressStep();
    }
    void OpenFailure(const FileNameSize& file, LoadFailure reason) override {
        // A file without an expected size may be missing: the definitions allow for it.
        if (file.Width == 0 || file.Height == 0) return;
        Finding f;
        f.File = file;
        f.Reason = reason;
        f.Line = Line();
        report_(f);
    }
    void Findings(const FileNameSize& file, int findings) override {
        const Bitmap* picture =
            model_.SkinFiles.empty() ? nullptr : model_.SkinFiles.back().Bitmap.get();
        Finding f;
        f.Problem = Finding::Kind::Depth;
        f.File = file;
        f.Bpp = picture ? picture->BitsPerPixel : 0;
        f.Width = picture ? picture->Width() : 0;
        f.Height = picture ? picture->Height() : 0;
        f.Line = Line();
        if (findings & FindingDamaged) {
            f.Problem = Finding::Kind::Damaged;
            report_(f);
            f.Problem = Finding::Kind::Depth;
        }
        if (findings & FindingDepth) report_(f);
        if (findings & FindingSize) {
            f.Problem = Finding::Kind::Size;
            report_(f);
        }
    }

private:
    // The loader reports on a file before it steps past it.
    int Line() const {
        return file_ < lines_.size() ? lines_[file_] : 0;
    }

    const SkinModel& model_;
    LoadObserver& observer_;
    std::function<void(Finding)> report_;
    std::vector<int> lines_;
    std::size_t file_ = 0;
};

// File times come from a coarse clock: a file written within this long before it was read
// may be written again with the same time and size, so such a stamp proves nothing.
constexpr long long kRacyNanoseconds = 50'000'000;

long long NowNanoseconds() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Every write sets the change time, which no program can set back.
bool Racy(const FileStamp& stamp) {
    const long long changed = stamp.ChangedSeconds * 1'000'000'000 + stamp.ChangedNanoseconds;
    return changed + kRacyNanoseconds >= NowNanoseconds();
}

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.ModifiedSeconds = st.st_mtim.tv_sec;
    stamp.ModifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.ChangedSeconds = st.st_ctim.tv_sec;
    stamp.ChangedNanoseconds = st.st_ctim.tv_nsec;
    return stamp;
}

// Old window index -> new window index, matching windows by name and, among windows of one
// name, by their order in the definitions.
std::vector<int> MatchWindows(const std::vector<vWindow>& before, const std::vector<vWindow>& after) {
    std::map<AnsiString, std::vector<int>> byName;
    for (std::size_t w = after.size(); w-- > 0;) byName[after[w].Name].push_back(static_cast<int>(w));
    std::vector<int> match(before.size(), NoWindow);
    for (std::size_t w = 0; w < before.size(); ++w) {
        auto it = byName.find(before[w].Name);
        if (it == byName.end() || it->second.empty()) continue;
        match[w] = it->second.back();
        it->second.pop_back();
    }
    return match;
}

}  // namespace

// Reads each picture through LoadImageFile and notes where it came from; during a reload it
// gives back a picture whose file has not changed instead of decoding it again.
class SkinSession::RecordingSource : public PictureSource {
public:
    struct Earlier {
        const PictureRecord* Record;
        const SkinFile* File;
    };
    RecordingSource(std::vector<PictureRecord>& records,
                    const std::map<std::string, Earlier>* kept)
        : records_(records), kept_(kept) {}

    void Load(SkinFile& slot, const std::string& path, const FileNameSize& file,
              CaseInsensitiveLookup& lookup, PixelBudget& budget) override {
        PictureRecord record;
        // A file found as written needs no lookup: one stat gives both.
        record.Path = PictureFilePath(path);
        record.Stamp = StampOf(record.Path);
        if (record.Stamp.Size < 0) {
            record.Path = lookup.Resolve(record.Path);
            record.Stamp = StampOf(record.Path);
        }
        record.Trusted = !Racy(record.Stamp);
        record.Declared = file.Width != 0 && file.Height != 0;
        if (kept_) {
            auto it = kept_->find(record.Path);
            if (it != kept_->end() && it->second.Record->Trusted &&
                it->second.Record->Stamp == record.Stamp && record.Stamp.Size >= 0) {
                slot = *it->second.File;
                // A kept picture counts against the load's budget as a decoded one does.
                const Bitmap* picture = slot.Bitmap.get();
                const std::uint64_t pixels =
                    picture ? static_cast<std::uint64_t>(picture->Width()) * picture->Height() : 0;
                budget.Left -= std::min(budget.Left, pixels);
                record.Findings = it->second.Record->Findings;
                record.Loaded = true;
                records_.push_back(record);
                ++Kept;
                if (record.Findings != 0) throw LoadFindings(record.Findings);
                return;
            }
        }
        ++Decoded;
        try {
            LoadImageFile(slot, path, file.Width, file.Height, &lookup, &budget);
            record.Loaded = true;
        } catch (const LoadFindings& findings) {
            record.Loaded = true;
            record.Findings = findings.Value;
            records_.push_back(record);
            throw;
        } catch (...) {
            records_.push_back(record);
            throw;
        }
        records_.push_back(record);
    }

    int Decoded = 0;
    int Kept = 0;

private:
    std::vector<PictureRecord>& records_;
    const std::map<std::string, Earlier>* kept_;
};

const char* FindingKindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Unreadable: return "unreadable";
        case Finding::Kind::Depth: return "depth";
        case Finding::Kind::Size: return "size";
        case Finding::Kind::Stray: return "stray";
        case Finding::Kind::Damaged: return "damaged";
        case Finding::Kind::Unused: return "unused";
        case Finding::Kind::Clipped: return "clipped";
    }
    return "unknown";
}

std::string FindingFileName(const Finding& finding) {
    switch (finding.Problem) {
        case Finding::Kind::Stray: return "Thumbs.db";
        case Finding::Kind::Unused: return LastPathComponent(finding.Path);
        default: return Cp932ToUtf8(finding.File.Name);
    }
}

SkinSession::SkinSession(SessionPaths paths, TextRenderer& text)
    : paths_(std::move(paths)),
      compositor_(std::make_unique<Compositor>(model_, scene_, layer_, sources_,
                                               static_cast<CompositorHost&>(*this), text)),
      view_(&quietView_) {}

SkinSession::~SkinSession() = default;

template <typename Lines>
DefinitionReadResult SkinSession::ReadDefinitionsFrom(const Lines& lines) {
    SettleTags();
    pointer_ = {};
    EndDrag(drag_);
    DefinitionReadResult result = ReadDefinitionLines(lines, model_, showMenu_);
    if (result.Result != DefinitionReadResult::Outcome::Ok) return result;
    // Window bitmaps take their pixels from the same budget as the pictures.
    result = CheckWindowBudget(model_, SkinPixelBudget);
    if (result.Result != DefinitionReadResult::Outcome::Ok) {
        model_.ColorChipIndex = -1;
        return result;
    }
    CreateWindowBitmaps(model_);
    ReadLayoutSetsFromFile(paths_.Settings, model_.LayoutSets);
    return result;
}

DefinitionReadResult SkinSession::ReadDefinitions(const std::vector<AnsiString>& lines) {
    return ReadDefinitionsFrom(lines);
}

DefinitionReadResult SkinSession::ReadDefinitions(const LineList& lines) {
    return ReadDefinitionsFrom(lines);
}

DefinitionReadResult SkinSession::ReadDefinitionsFile() {
    return ReadDefinitions(LoadLineList(paths_.Definitions, TextEncoding::Definition));
}

FolderState SkinSession::CheckFolder(const std::string& path) {
    struct stat st {};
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
    // Folder templates are combined as text, which would fold a ".." of the user's path
    // against the wrong folder: the system resolves them first.
    path = SystemAbsolutePath(path);
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    model_.SkinDir = path + "/";
    model_.SkinBasicDir = model_.SkinDir + "basic_interface/";
}

std::string SkinSession::SkinFolderName() const {
    std::string folder = model_.SkinDir;
    if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    return LastPathComponent(folder);
}

void SkinSession::Report(LoadObserver& observer, Finding finding) {
    findings_.push_back(std::move(finding));
    observer.Found(findings_.back());
}

std::optional<Finding> SkinSession::StrayFile(const SkinModel& model) {
    CaseInsensitiveLookup lookup;
    for (const std::string& folder : {model.SkinDir, model.SkinBasicDir}) {
        const std::string path = folder + "Thumbs.db";
        if (lookup.IsFile(path)) {
            Finding stray;
            stray.Problem = Finding::Kind::Stray;
            stray.File = {"Thumbs.db", 0, 0};
            stray.Path = lookup.Resolve(path);
            return stray;
        }
    }
    return std::nullopt;
}

LoadResult SkinSession::Load(LoadObserver& observer) {
    LoadResult result;
    model_.SkinLoaded = false;
    model_.SkinFiles.clear();
    findings_.clear();
    drawErrors_.clear();
    if (model_.ColorChipIndex == -1) {
        result.DefinitionsRead = true;
        result.Definitions = ReadDefinitionsFile();
        if (result.Definitions.Result != DefinitionReadResult::Outcome::Ok) {
            result.Result = LoadResult::Outcome::DefinitionError;
            return result;
        }
    }
    model_.ExeDir = paths_.ExeDir;
    pictures_.clear();
    {
        CaseInsensitiveLookup lookup;
        FindingCollector collector(model_, observer,
                                   [&](Finding f) { Report(observer, std::move(f)); });
        RecordingSource source(pictures_, nullptr);
        LoadSkinPictures(model_, collector, lookup, SkinPixelBudget - WindowPixels(model_), &source);
    }
    if (std::optional<Finding> stray = StrayFile(model_)) Report(observer, std::move(*stray));
    for (Finding& finding : CheckFolders()) Report(observer, std::move(finding));
    try {
        SampleChipColors(model_);
    } catch (const PlatformError&) {
        result.Result = LoadResult::Outcome::NoColorChip;
        return result;
    }
    model_.SkinLoaded = true;
    return result;
}

ReloadResult SkinSession::ReloadInPlace(int checkedSet, LoadObserver& observer) {
    ReloadResult result;
    LineList lines;
    try {
        lines = LoadLineList(paths_.Definitions, TextEncoding::Definition);
    } catch (const std::exception& e) {
        result.Result = ReloadResult::Outcome::DefinitionsUnreadable;
        result.Detail = e.what();
        return result;
    }
    SkinModel next;
    std::vector<ShowMenuEntry> menu;
    result.Definitions = ReadDefinitionLines(lines, next, menu);
    if (result.Definitions.Result == DefinitionReadResult::Outcome::Ok) {
        result.Definitions = CheckWindowBudget(next, SkinPixelBudget);
    }
    if (result.Definitions.Result != DefinitionReadResult::Outcome::Ok) {
        result.Result = ReloadResult::Outcome::DefinitionError;
        return result;
    }
    CreateWindowBitmaps(next);
    // The user's sets in memory are what the Set menu applies; the file may lag behind.
    for (int s = 0; s < FirstDefinitionSet; ++s) {
        next.LayoutSets[static_cast<std::size_t>(s)] = model_.LayoutSets[static_cast<std::size_t>(s)];
    }
    next.SkinDir = model_.SkinDir;
    next.SkinBasicDir = model_.SkinBasicDir;
    next.ExeDir = paths_.ExeDir;

    std::map<std::string, RecordingSource::Earlier> kept;
    for (std::size_t i = 0; i < pictures_.size() && i < model_.SkinFiles.size(); ++i) {
        if (!pictures_[i].Loaded) continue;
        kept.try_emplace(pictures_[i].Path,
                         RecordingSource::Earlier{&pictures_[i], &model_.SkinFiles[i]});
    }
    std::vector<PictureRecord> records;
    std::vector<Finding> found;
    RecordingSource source(records, &kept);
    {
        CaseInsensitiveLookup lookup;
        FindingCollector collector(next, observer,
                                   [&](Finding f) { found.push_back(std::move(f)); });
        LoadSkinPictures(next, collector, lookup, SkinPixelBudget - WindowPixels(next), &source);
    }
    result.Decoded = source.Decoded;
    result.Kept = source.Kept;
    // A picture that loaded before and fails now is most likely caught half written; a
    // declared picture that fails is missing. Either keeps the last good scene.
    for (const PictureRecord& record : records) {
        if (record.Loaded) continue;
        if (kept.contains(record.Path) || record.Declared) {
            result.Result = ReloadResult::Outcome::PictureFailed;
            result.Detail = record.Path;
            return result;
        }
    }
    if (std::optional<Finding> stray = StrayFile(next)) found.push_back(std::move(*stray));
    try {
        SampleChipColors(next);
    } catch (const PlatformError&) {
        result.Result = ReloadResult::Outcome::NoColorChip;
        return result;
    }

    // Every window stays where it is; a new one takes its place from the checked set.
    const std::vector<int> match = MatchWindows(model_.WindowList, next.WindowList);
    std::vector<bool> placed(next.WindowList.size(), false);
    std::list<unsigned> order;
    for (unsigned w : model_.WindowOrder) {
        if (w >= match.size() || match[w] == NoWindow) continue;
        const vWindow& before = model_.WindowList[w];
        vWindow& after = next.WindowList[static_cast<std::size_t>(match[w])];
        after.Left = before.Left;
        after.Top = before.Top;
        after.Visible = before.Visible;
        placed[static_cast<std::size_t>(match[w])] = true;
        order.push_back(static_cast<unsigned>(match[w]));
    }
    for (std::size_t w = 0; w < next.WindowList.size(); ++w) {
        if (placed[w]) continue;
        vWindow& window = next.WindowList[w];
        if (checkedSet >= 0 && checkedSet < LayoutSetCount) {
            const WindowDataSet& place =
                next.LayoutSets[static_cast<std::size_t>(checkedSet)][window.Name];
            window.Left = place.Left;
            window.Top = place.Top;
            window.Visible = place.Visible;
        }
        order.push_back(static_cast<unsigned>(w));
    }
    next.WindowOrder = std::move(order);

    EndDrag(drag_);
    pointer_ = {};
    next.Backdrop = std::move(model_.Backdrop);
    next.SkinLoaded = true;
    model_ = std::move(next);
    showMenu_ = std::move(menu);
    pictures_ = std::move(records);
    findings_ = std::move(found);
    for (Finding& finding : CheckFolders()) findings_.push_back(std::move(finding));
    for (const Finding& finding : findings_) observer.Found(finding);
    if (model_.Backdrop) {
        CopyRect(scene_, 0, 0, *model_.Backdrop,
                 {0, 0, model_.Backdrop->Width(), model_.Backdrop->Height()});
    }
    ShowScene({0, 0, scene_.Width(), scene_.Height()});
    RedrawAllWindows();
    return result;
}

std::uint64_t SkinSession::PixelBudgetLeft() const {
    std::uint64_t used = WindowPixels(model_);
    for (const SkinFile& file : model_.SkinFiles) {
        if (file.Bitmap) used += static_cast<std::uint64_t>(file.Bitmap->Width()) * file.Bitmap->Height();
    }
    return used < SkinPixelBudget ? SkinPixelBudget - used : 0;
}

std::vector<Finding> SkinSession::CheckFolders() const {
    std::vector<Finding> found = UnusedPictures(model_);
    for (Finding& clipped : ClippedParts(model_)) found.push_back(std::move(clipped));
    return found;
}

std::vector<std::string> SkinSession::WatchedPaths() const {
    std::vector<std::string> paths{paths_.Definitions};
    const std::string& definitions = paths_.Definitions;
    paths.push_back(definitions.substr(0, definitions.find_last_of('/') + 1));
    for (const std::string& folder : PictureFolders(model_)) paths.push_back(folder);
    // A picture rewritten in place changes no folder.
    for (const PictureRecord& picture : pictures_) {
        if (picture.Stamp.Size >= 0) paths.push_back(picture.Path);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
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

void SkinSession::Unload() {
    SettleTags();
    EndDrag(drag_);
    model_.SkinLoaded = false;
    for (SkinFile& file : model_.SkinFiles) file.Bitmap.reset();
    model_.WindowBitmaps.clear();
    model_.Backdrop.reset();
    sources_.Windows.clear();
}

void SkinSession::SetSceneSize(int width, int height) {
    SettleTags();
    scene_.SetSize(width, height);
    sources_.Scene.SetSize(scene_.Width(), scene_.Height());
    model_.Backdrop = std::make_unique<Bitmap>(width, height, ColorToPixel(clFuchsia));
    backdropFile_.clear();
    backdropTileWidth_ = backdropTileHeight_ = 0;
    ShowScene({0, 0, width, height});
}

void SkinSession::SetBackdropPicture(const Bitmap& picture, std::string file) {
    model_.Backdrop = TiledBackdrop(scene_.Width(), scene_.Height(), picture);
    backdropFile_ = std::move(file);
    backdropTileWidth_ = picture.Width();
    backdropTileHeight_ = picture.Height();
}

void SkinSession::ShowScene(const Rect& area) {
    const Rect clipped = Intersect(area, Rect{0, 0, scene_.Width(), scene_.Height()});
    if (!clipped.Empty()) view_->SceneChanged(clipped);
}

void SkinSession::ApplySet(int s) {
    SettleTags();
    ApplyLayoutSet(model_, s);
    if (model_.Backdrop) {
        CopyRect(scene_, sources_.SceneTags(scene_), 0, 0, *model_.Backdrop,
                 {0, 0, model_.Backdrop->Width(), model_.Backdrop->Height()}, TagSource{});
    }
    ShowScene({0, 0, scene_.Width(), scene_.Height()});
    RedrawAllWindows();
}

SaveSetResult SkinSession::SaveSet(int s) {
    if (s >= FirstDefinitionSet) return SaveSetResult::DefinitionSet;
    StoreLayoutSet(model_, s);
    try {
        ProfileFile ini(paths_.Settings);
        ini.Update([&](ProfileFile& file) { WriteLayoutSet(file, s, model_.WindowList); });
    } catch (const ProfileWriteError&) {
        return SaveSetResult::WriteFailed;
    }
    return SaveSetResult::Saved;
}

void SkinSession::ShowWindow(int w, bool visible) {
    SettleTags();
    if (w < 0 || static_cast<std::size_t>(w) >= model_.WindowList.size()) return;
    vWindow& window = model_.WindowList[static_cast<std::size_t>(w)];
    window.Visible = visible;
    if (!model_.Backdrop || static_cast<std::size_t>(w) >= model_.WindowBitmaps.size()) return;
    const Rect area = WindowRect(window);
    SourcePlane* sceneTags = sources_.SceneTags(scene_);
    {
        SourcePlane backgroundTags;
        std::unique_ptr<Bitmap> background = SceneWithout(model_, w, &sources_, &backgroundTags);
        CopyRect(scene_, sceneTags, area.Left, area.Top, *background, area,
                 TagSource{&backgroundTags, NoSource});
    }
    if (window.Visible) {
        const auto index = static_cast<std::size_t>(w);
        BringToFront(model_, static_cast<unsigned>(w));
        DrawBitmap(scene_, sceneTags, window.Left, window.Top, *model_.WindowBitmaps[index],
                   TagSource{sources_.WindowTags(index), WindowTag(index)});
    }
    ShowScene(area);
    DrawWindow(w, AllParts, true, StateNormal);
}

void SkinSession::DrawWindow(int window, int part, bool rebuild, PartState state) {
    SettleTags();
    compositor_->DrawWindow(window, part, rebuild, state);
}

void SkinSession::RedrawAllWindows() {
    SettleTags();
    drawErrors_.clear();
    compositor_->RedrawAllWindows();
}

int SkinSession::TrackPointer(int x, int y, PointerMode mode) {
    // Feedback settles the compositor's own tags when it must.
    SettleDragTags(model_, scene_, drag_, &sources_);
    if (!model_.SkinLoaded) return NoWindow;
    return quillon::TrackPointer(model_, *compositor_, pointer_, x, y, mode);
}

void SkinSession::PointerDown(int x, int y, bool rightButton) {
    const int w = TrackPointer(x, y, PointerMode::Press);
    if (rightButton || w == NoWindow) {
        drag_.DragWindow = NoWindow;
        return;
    }
    compositor_->SettleScene();
    ShowScene(BeginDrag(model_, scene_, drag_, w, x, y, &sources_));
}

void SkinSession::PointerMove(int x, int y, bool leftButtonHeld) {
    if (drag_.DragWindow != NoWindow) {
        ShowScene(DragTo(model_, scene_, drag_, x, y, &sources_));
    } else {
        TrackPointer(x, y, leftButtonHeld ? PointerMode::Press : PointerMode::Hover);
    }
}

void SkinSession::PointerUp(int x, int y, bool rightButton) {
    SettleTags();
    TrackPointer(x, y, rightButton ? PointerMode::Refresh : PointerMode::Hover);
    EndDrag(drag_);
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
    drawErrors_.push_back(error);
    view_->UnknownMode(drawErrors_.back());
}

void SkinSession::SceneChanged(const Rect& area) { view_->SceneChanged(area); }
void SkinSession::ProgressStart(int maximum) { view_->ProgressStart(maximum); }
void SkinSession::ProgressStep() { view_->ProgressStep(); }
void SkinSession::ProgressEnd() { view_->ProgressEnd(); }

}  // namespace quillon
