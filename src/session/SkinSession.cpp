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
#include "session/LoadReads.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// The findings of one declared file that failed to open or decode.
std::optional<Finding> OpenFailureFinding(const FileNameSize& file, LoadFailure reason, int line) {
    // A file without an expected size may be missing: the definitions allow for it.
    if (file.Width == 0 || file.Height == 0) return std::nullopt;
    Finding f;
    f.File = file;
    f.Reason = reason;
    f.Line = line;
    return f;
}

// The findings of one declared file that loaded, in the order of the check.
std::vector<Finding> LoadFindingsOf(const FileNameSize& file, int findings, const Bitmap* picture,
                                    int line) {
    std::vector<Finding> found;
    Finding f;
    f.Problem = Finding::Kind::Depth;
    f.File = file;
    f.Bpp = picture ? picture->BitsPerPixel : 0;
    f.Width = picture ? picture->Width() : 0;
    f.Height = picture ? picture->Height() : 0;
    f.Line = line;
    if (findings & FindingDamaged) {
        f.Problem = Finding::Kind::Damaged;
        found.push_back(f);
        f.Problem = Finding::Kind::Depth;
    }
    if (findings & FindingDepth) found.push_back(f);
    if (findings & FindingSize) {
        f.Problem = Finding::Kind::Size;
        found.push_back(f);
    }
    return found;
}

// A picture that a reload could not read, as the check names a picture it cannot open.
Finding FailedPicture(const FileNameSize& file, const std::string& path, int line,
                      LoadFailure reason) {
    Finding f;
    f.File = file;
    f.Path = path;
    f.Line = line;
    f.Reason = reason;
    return f;
}

// File times come from a coarse clock: a file written within this long before it was read
// may be written again with the same time and size, so such a stamp proves nothing.
constexpr long long kRacyNanoseconds = 50'000'000;

long long NowNanoseconds() {
    timespec now{};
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

}  // namespace

// Reads each picture through LoadImageFile and notes where it came from; during a reload it
// gives back a picture whose file has not changed instead of decoding it again. It is also
// the loader's host: what the loader reports of a file goes to that file's record.
class SkinSession::RecordingSource : public PictureSource, public SkinLoadHost {
public:
    // stamps: each file's stamp is taken, for a reload to tell what changed.
    RecordingSource(const SkinModel& model, std::vector<PictureRecord>& records,
                    const KeptPictures* kept, SessionEvents& events, bool stamps)
        : model_(model),
          records_(records),
          kept_(kept),
          events_(events),
          lines_(DeclaredFileLines(model)),
          stamps_(stamps) {}

    void Load(SkinFile& slot, const std::string& path, const FileNameSize& file,
              CaseInsensitiveLookup& lookup, PixelBudget& budget) override {
        PictureRecord& record = records_.emplace_back();
        record.Requested = path;
        record.File = file;
        record.Line = records_.size() <= lines_.size() ? lines_[records_.size() - 1] : 0;
        // A file found as written needs no lookup: one stat gives both.
        record.Path = PictureFilePath(path);
        if (stamps_) {
            record.Stamp = StampOf(record.Path);
            if (record.Stamp.Size < 0) {
                record.Path = lookup.Resolve(record.Path);
                record.Stamp = StampOf(record.Path);
            }
        }
        record.Trusted = stamps_ && !Racy(record.Stamp);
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
            throw;
        }
    }

    // SkinLoadHost
    void ProgressStart(int maximum) override { events_.ProgressStart(maximum); }
    void ProgressStep() override { events_.ProgressStep(); }
    void OpenFailure(const FileNameSize& file, LoadFailure reason) override {
        if (records_.empty()) return;
        PictureRecord& record = records_.back();
        record.Failure = reason;
        if (std::optional<Finding> f = OpenFailureFinding(file, reason, record.Line)) {
            record.Found.push_back(std::move(*f));
        }
    }
    void Findings(const FileNameSize& file, int findings) override {
        if (records_.empty()) return;
        PictureRecord& record = records_.back();
        const Bitmap* picture =
            model_.SkinFiles.empty() ? nullptr : model_.SkinFiles.back().Bitmap.get();
        record.Found = LoadFindingsOf(file, findings, picture, record.Line);
    }

    int Decoded = 0;
    int Kept = 0;

private:
    const SkinModel& model_;
    std::vector<PictureRecord>& records_;
    const KeptPictures* kept_;
    SessionEvents& events_;
    std::vector<int> lines_;
    bool stamps_;
};

// Every public operation runs inside one of these: no operation may start while another
// runs, and the scene's tags that feedback left out are written first, here and nowhere
// else.
class SkinSession::Operation {
public:
    enum class Settle { All, DragOnly, None };
    // feedbackStays: the operation is one of the pointer's, which keep the record of the
    // feedback shown up to date; any other may change the scene under it.
    Operation(SkinSession& session, Settle settle, bool feedbackStays = false) : session_(session) {
        if (session_.busy_) throw SessionBusy();
        session_.busy_ = true;
        if (!feedbackStays) session_.compositor_->ForgetFeedback();
        switch (settle) {
            case Settle::All:
                session_.SettleTags();
                break;
            case Settle::DragOnly:
                SettleDragTags(session_.model_, session_.scene_, session_.drag_,
                               &session_.sources_);
                break;
            case Settle::None:
                break;
        }
    }
    ~Operation() { session_.busy_ = false; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    SkinSession& session_;
};

// Passes on the progress of a drawing but not the scene's changes, which are told once the
// whole scene is drawn.
class HeldBackScene : public SessionEvents {
public:
    explicit HeldBackScene(SessionEvents& events) : events_(events) {}
    void ProgressStart(int maximum) override { events_.ProgressStart(maximum); }
    void ProgressStep() override { events_.ProgressStep(); }
    void ProgressEnd() override { events_.ProgressEnd(); }

private:
    SessionEvents& events_;
};

SkinSession::SkinSession(SessionPaths paths, TextRenderer& text)
    : paths_(std::move(paths)),
      compositor_(std::make_unique<Compositor>(model_, scene_, layer_, sources_,
                                               static_cast<CompositorHost&>(*this), text)),
      events_(&quietEvents_) {}

SkinSession::~SkinSession() = default;

template <typename Lines>
DefinitionReadResult SkinSession::ReadDefinitionsNow(const Lines& lines) {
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
    compositor_->ForgetWindows();
    ReadLayoutSetsFromFile(paths_.Settings, model_.LayoutSets, &setsProblem_);
    definitionsRead_ = true;
    return result;
}

DefinitionReadResult SkinSession::ReadDefinitionsFile() {
    Operation op(*this, Operation::Settle::All);
    model_.ExeDir = paths_.ExeDir;
    return ReadDefinitionsNow(LoadLineList(paths_.Definitions, TextEncoding::Definition));
}

std::string SkinSession::DefinitionsName() const { return LastPathComponent(paths_.Definitions); }

std::optional<AnsiString> SkinSession::DefinitionsCaption() const {
    return ReadDefinitionsCaption(paths_.Definitions);
}

AnsiString PublishedLayoutSets(std::string_view settingsText) {
    return UserLayoutSetSections(settingsText);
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
    Operation op(*this, Operation::Settle::None);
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

std::optional<Finding> SkinSession::StrayFile(const SkinModel& model) {
    CaseInsensitiveLookup lookup;
    for (const std::string& path : StrayFilePaths(model)) {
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

SkinSession::PicturePass SkinSession::ReadPictures(SkinModel& model, const KeptPictures* kept) {
    PicturePass pass;
    CaseInsensitiveLookup lookup;
    RecordingSource source(model, pass.Records, kept, *events_, !sceneOnly_);
    LoadSkinPictures(model, source, lookup, SkinPixelBudget - WindowPixels(model), &source);
    events_->ProgressEnd();
    pass.Decoded = source.Decoded;
    pass.Kept = source.Kept;
    return pass;
}

void SkinSession::GatherFindings() {
    findings_.clear();
    for (const PictureRecord& record : pictures_) {
        findings_.insert(findings_.end(), record.Found.begin(), record.Found.end());
    }
    findings_.insert(findings_.end(), folderFindings_.begin(), folderFindings_.end());
    for (Finding& clipped : ClippedParts(model_)) findings_.push_back(std::move(clipped));
    for (Finding& line : ShortWindowLines(model_)) findings_.push_back(std::move(line));
}

void SkinSession::IndexPictures() {
    picturesByPath_.clear();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        picturesByPath_[pictures_[i].Path].push_back(i);
    }
}

LoadResult SkinSession::Load() {
    Operation op(*this, Operation::Settle::All);
    LoadResult result;
    model_.SkinLoaded = false;
    model_.SkinFiles.clear();
    findings_.clear();
    folderFindings_.clear();
    drawErrors_.clear();
    pictures_.clear();
    picturesByPath_.clear();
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
    if (!sceneOnly_) {
        if (std::optional<Finding> stray = StrayFile(model_)) folderFindings_.push_back(*stray);
        for (Finding& unused : UnusedPictures(model_)) folderFindings_.push_back(std::move(unused));
    }
    GatherFindings();
    try {
        SampleChipColors(model_);
    } catch (const PlatformError&) {
        result.Result = LoadResult::Outcome::NoColorChip;
        return result;
    }
    model_.SkinLoaded = true;
    return result;
}

ReloadResult SkinSession::ReloadInPlace(int checkedSet, const std::vector<std::string>* changed) {
    Operation op(*this, Operation::Settle::All);
    if (changed) {
        if (std::optional<ReloadResult> quick = ReloadChangedPictures(*changed)) return *quick;
    }
    return ReloadEverything(checkedSet);
}

std::optional<ReloadResult> SkinSession::ReloadChangedPictures(
    const std::vector<std::string>& changed) {
    if (!definitionsRead_ || !model_.SkinLoaded || pictures_.size() != model_.SkinFiles.size()) {
        return std::nullopt;
    }
    std::vector<std::size_t> touched;
    for (const std::string& path : changed) {
        if (path == paths_.Definitions) return std::nullopt;
        auto it = picturesByPath_.find(path);
        if (it != picturesByPath_.end()) {
            touched.insert(touched.end(), it->second.begin(), it->second.end());
        } else if (IsPictureFileName(LastPathComponent(path))) {
            // A picture file came or went: the folder's listing decides what is read.
            return std::nullopt;
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());

    ReloadResult result;
    result.Kept = static_cast<int>(pictures_.size() - touched.size());
    if (touched.empty()) return result;

    // What the windows and the other pictures take of the load's budget.
    std::uint64_t others = WindowPixels(model_);
    for (std::size_t i = 0; i < model_.SkinFiles.size(); ++i) {
        const Bitmap* picture = model_.SkinFiles[i].Bitmap.get();
        if (picture && !std::binary_search(touched.begin(), touched.end(), i)) {
            others += static_cast<std::uint64_t>(picture->Width()) * picture->Height();
        }
    }
    PixelBudget budget{SkinPixelBudget - std::min(others, SkinPixelBudget)};

    // Every changed picture is decoded before anything is replaced: a failure keeps the
    // last good scene whole.
    struct Fresh {
        std::size_t Index;
        SkinFile File;
        PictureRecord Record;
    };
    std::vector<Fresh> fresh;
    CaseInsensitiveLookup lookup;
    for (std::size_t i : touched) {
        const PictureRecord& before = pictures_[i];
        Fresh next{i, {}, before};
        PictureRecord& record = next.Record;
        record.Found.clear();
        record.Findings = 0;
        record.Loaded = false;
        record.Stamp = StampOf(record.Path);
        record.Trusted = !Racy(record.Stamp);
        ++result.Decoded;
        try {
            LoadImageFile(next.File, record.Requested, record.File.Width, record.File.Height,
                          &lookup, &budget);
            record.Loaded = true;
        } catch (const LoadFindings& findings) {
            record.Loaded = true;
            record.Findings = findings.Value;
            record.Found =
                LoadFindingsOf(record.File, findings.Value, next.File.Bitmap.get(), record.Line);
        } catch (const BMPFileError& e) {
            if (before.Loaded || record.Declared) {
                // Most likely caught half written: the last good scene stays.
                result.Result = ReloadResult::Outcome::PictureFailed;
                result.Detail = record.Path;
                result.Failed = FailedPicture(record.File, record.Path, record.Line, e.Reason);
                return result;
            }
            if (std::optional<Finding> f = OpenFailureFinding(record.File, e.Reason, record.Line)) {
                record.Found.push_back(std::move(*f));
            }
        }
        fresh.push_back(std::move(next));
    }

    const DragState was = TakeDrag();
    pointer_ = {};
    bool chip = false;
    for (Fresh& f : fresh) {
        model_.SkinFiles[f.Index] = std::move(f.File);
        pictures_[f.Index] = std::move(f.Record);
        chip = chip || static_cast<int>(f.Index) == model_.ColorChipIndex;
    }
    GatherFindings();
    if (chip) {
        // Fills and text take their colours from the chip: every window may change.
        SampleChipColors(model_);
        RedrawAllWindowsNow();
        ResumeDrag(was.DragWindow, was);
        result.Redrawn = static_cast<int>(model_.WindowList.size());
        return result;
    }
    // Only the windows that show a changed picture are drawn again, and only where they lie
    // is the scene put together again.
    auto shows = [&](const Data& part) {
        for (int picture : {part.Image, part.Param1, part.Param2}) {
            if (picture >= 0 && std::binary_search(touched.begin(), touched.end(),
                                                   static_cast<std::size_t>(picture))) {
                return true;
            }
        }
        return false;
    };
    std::vector<Rect> areas;
    for (std::size_t w = 0; w < model_.WindowList.size(); ++w) {
        const vWindow& window = model_.WindowList[w];
        if (std::none_of(window.Parts.begin(), window.Parts.end(), shows)) continue;
        ++result.Redrawn;
        compositor_->RebuildWindow(static_cast<int>(w));
        if (window.Visible) areas.push_back(WindowRect(window));
    }
    // Each window once, in its place among the others, and only its rectangle told.
    for (const Rect& area : areas) compositor_->RecomposeArea(area);
    ResumeDrag(was.DragWindow, was);
    return result;
}

ReloadResult SkinSession::ReloadEverything(int checkedSet) {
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
    result.DefinitionsRead = true;
    CreateWindowBitmaps(next);
    if (definitionsRead_) {
        // The user's sets in memory are what the Set menu applies; the file may lag behind.
        for (int s = 0; s < FirstDefinitionSet; ++s) {
            next.LayoutSets[static_cast<std::size_t>(s)] =
                model_.LayoutSets[static_cast<std::size_t>(s)];
        }
    } else {
        // The first reading that succeeds reads the user's sets, whoever started it.
        ReadLayoutSetsFromFile(paths_.Settings, next.LayoutSets);
    }
    next.SkinDir = model_.SkinDir;
    next.SkinBasicDir = model_.SkinBasicDir;
    next.ExeDir = paths_.ExeDir;

    KeptPictures kept;
    for (std::size_t i = 0; i < pictures_.size() && i < model_.SkinFiles.size(); ++i) {
        if (!pictures_[i].Loaded) continue;
        kept.try_emplace(pictures_[i].Path, KeptPicture{&pictures_[i], &model_.SkinFiles[i]});
    }
    PicturePass pass = ReadPictures(next, &kept);
    result.Decoded = pass.Decoded;
    result.Kept = pass.Kept;
    // A picture that loaded before and fails now is most likely caught half written; a
    // declared picture that fails is missing. Either keeps the last good scene.
    for (const PictureRecord& record : pass.Records) {
        if (record.Loaded) continue;
        if (kept.contains(record.Path) || record.Declared) {
            result.Result = ReloadResult::Outcome::PictureFailed;
            result.Detail = record.Path;
            result.Failed = FailedPicture(record.File, record.Path, record.Line, record.Failure);
            return result;
        }
    }
    std::vector<Finding> folderFindings;
    if (std::optional<Finding> stray = StrayFile(next)) folderFindings.push_back(*stray);
    for (Finding& unused : UnusedPictures(next)) folderFindings.push_back(std::move(unused));
    try {
        SampleChipColors(next);
    } catch (const PlatformError&) {
        result.Result = ReloadResult::Outcome::NoColorChip;
        return result;
    }

    // What the user did stays: a window dragged keeps its place, one shown or hidden from
    // the View menu stays so. Everything else, and every new window, is placed by the
    // checked set as read now, so that a window whose line moved it moves.
    const std::vector<int> match = TakeLayout(model_, next);
    std::vector<bool> existed(next.WindowList.size(), false);
    for (int w : match) {
        if (w >= 0) existed[static_cast<std::size_t>(w)] = true;
    }
    const int dragged =
        drag_.DragWindow >= 0 && static_cast<std::size_t>(drag_.DragWindow) < match.size()
            ? match[static_cast<std::size_t>(drag_.DragWindow)]
            : NoWindow;
    const bool setChecked = checkedSet >= 0 && checkedSet < LayoutSetCount;
    for (std::size_t w = 0; setChecked && w < next.WindowList.size(); ++w) {
        vWindow& window = next.WindowList[w];
        const WindowDataSet& place =
            next.LayoutSets[static_cast<std::size_t>(checkedSet)][window.Name];
        const bool moved = window.UserPlaced || static_cast<int>(w) == dragged;
        if (!existed[w] || !moved) {
            window.Left = place.Left;
            window.Top = place.Top;
        }
        if (!existed[w] || !window.UserShown) window.Visible = place.Visible;
    }

    const DragState was = TakeDrag();
    pointer_ = {};
    next.Backdrop = std::move(model_.Backdrop);
    next.SkinLoaded = true;
    model_ = std::move(next);
    showMenu_ = std::move(menu);
    definitionsRead_ = true;
    pictures_ = std::move(pass.Records);
    IndexPictures();
    folderFindings_ = std::move(folderFindings);
    GatherFindings();
    if (model_.Backdrop) {
        CopyRect(scene_, 0, 0, *model_.Backdrop,
                 {0, 0, model_.Backdrop->Width(), model_.Backdrop->Height()});
    }
    compositor_->ForgetWindows();
    // The new scene is complete before anyone is told to show it: one paint, no flash.
    HeldBackScene heldBack(*events_);
    SessionEvents* shown = events_;
    events_ = &heldBack;
    RedrawAllWindowsNow();
    events_ = shown;
    ShowScene({0, 0, scene_.Width(), scene_.Height()});
    ResumeDrag(dragged, was);
    result.Redrawn = static_cast<int>(model_.WindowList.size());
    return result;
}

DragState SkinSession::TakeDrag() {
    DragState was;
    was.DragWindow = drag_.DragWindow;
    was.DragOffsetX = drag_.DragOffsetX;
    was.DragOffsetY = drag_.DragOffsetY;
    EndDrag(drag_);
    return was;
}

void SkinSession::ResumeDrag(int w, const DragState& was) {
    if (was.DragWindow == NoWindow || w < 0 ||
        static_cast<std::size_t>(w) >= model_.WindowList.size() || !model_.SkinLoaded) {
        return;
    }
    const vWindow& window = model_.WindowList[static_cast<std::size_t>(w)];
    if (!window.Visible) return;
    compositor_->SettleScene();
    // Grabbed at the same point of the window: the next step moves it as the last one did.
    ShowScene(BeginDrag(model_, scene_, drag_, w, SaturatingAdd(window.Left, was.DragOffsetX),
                        SaturatingAdd(window.Top, was.DragOffsetY), &sources_));
}

std::uint64_t SkinSession::PixelBudgetLeft() const {
    std::uint64_t used = WindowPixels(model_);
    for (const SkinFile& file : model_.SkinFiles) {
        if (file.Bitmap)
            used += static_cast<std::uint64_t>(file.Bitmap->Width()) * file.Bitmap->Height();
    }
    return used < SkinPixelBudget ? SkinPixelBudget - used : 0;
}

std::vector<Finding> SkinSession::CheckFolders() const {
    std::vector<Finding> found = UnusedPictures(model_);
    for (Finding& clipped : ClippedParts(model_)) found.push_back(std::move(clipped));
    return found;
}

std::vector<WatchedFolder> SkinSession::WatchedFolders() const {
    std::map<std::string, WatchedFolder> folders;
    auto folderOf = [](const std::string& path) {
        return path.substr(0, path.find_last_of('/') + 1);
    };
    auto add = [&](const std::string& folder) -> WatchedFolder& {
        WatchedFolder& entry = folders[folder];
        entry.Folder = folder;
        return entry;
    };
    const std::string& definitions = paths_.Definitions;
    add(folderOf(definitions)).Names.push_back(LastPathComponent(definitions));
    if (definitionsRead_) {
        for (const std::string& folder : PictureFolders(model_)) add(folder).Pictures = true;
        // The skin folder and its basic_interface folder are looked at for a stray file.
        add(model_.SkinDir).Pictures = true;
        if (CheckFolder(model_.SkinBasicDir) == FolderState::Ok)
            add(model_.SkinBasicDir).Pictures = true;
    }
    for (const PictureRecord& picture : pictures_) {
        if (picture.Path.empty()) continue;
        add(folderOf(picture.Path)).Names.push_back(LastPathComponent(picture.Path));
    }
    std::vector<WatchedFolder> list;
    for (auto& [folder, entry] : folders) {
        std::sort(entry.Names.begin(), entry.Names.end());
        entry.Names.erase(std::unique(entry.Names.begin(), entry.Names.end()), entry.Names.end());
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<UsedFile> SkinSession::FilesUsed() const {
    std::vector<UsedFile> used;
    std::map<std::string, std::size_t> seen;
    auto add = [&](const std::string& path, bool content, bool unused = false) {
        auto [it, fresh] = seen.try_emplace(path, used.size());
        if (fresh) {
            used.push_back({path, content, unused});
        } else if (content) {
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
        if (!picture.Requested.ends_with(asPath)) continue;
        std::string literal =
            picture.Requested.substr(0, picture.Requested.size() - asPath.size()) +
            Cp932ToUtf8(picture.File.Name);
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
    errors.swap(newDrawErrors_);
    return errors;
}

void SkinSession::Unload() {
    Operation op(*this, Operation::Settle::All);
    EndDrag(drag_);
    model_.SkinLoaded = false;
    for (SkinFile& file : model_.SkinFiles) file.Bitmap.reset();
    model_.WindowBitmaps.clear();
    model_.Backdrop.reset();
    sources_.Windows.clear();
}

void SkinSession::SetProvenance(bool on) {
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
    model_.Backdrop = std::make_unique<Bitmap>(width, height, ColorToPixel(clFuchsia));
    backdropFile_.clear();
    backdropTileWidth_ = backdropTileHeight_ = 0;
    ShowScene({0, 0, width, height});
}

void SkinSession::SetBackdropPicture(const Bitmap& picture, std::string file) {
    Operation op(*this, Operation::Settle::None);
    model_.Backdrop = TiledBackdrop(scene_.Width(), scene_.Height(), picture);
    backdropFile_ = std::move(file);
    backdropTileWidth_ = picture.Width();
    backdropTileHeight_ = picture.Height();
}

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
    if (model_.Backdrop) {
        CopyRect(scene_, sources_.SceneTags(scene_), 0, 0, *model_.Backdrop,
                 {0, 0, model_.Backdrop->Width(), model_.Backdrop->Height()}, TagSource{});
    }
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
    model_.Backdrop =
        other.model_.Backdrop ? std::make_unique<Bitmap>(*other.model_.Backdrop) : nullptr;
    backdropFile_ = other.backdropFile_;
    backdropTileWidth_ = other.backdropTileWidth_;
    backdropTileHeight_ = other.backdropTileHeight_;
    mascot_ = other.mascot_;

    const std::vector<int> ours = TakeLayout(other.model_, model_);
    // The feedback last shown there counts as shown here, so that the same pointer
    // step changes the same part on both.
    pointer_ = other.pointer_;
    const int hit = pointer_.LastHitWindow;
    pointer_.LastHitWindow = hit >= 0 && static_cast<std::size_t>(hit) < ours.size()
                                 ? ours[static_cast<std::size_t>(hit)]
                                 : NoWindow;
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
    if (s >= FirstDefinitionSet) return SaveSetResult::DefinitionSet;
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
    window.Visible = visible;
    window.UserShown = true;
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
    DrawWindowNow(w, AllParts, true, StateNormal);
}

void SkinSession::DrawWindow(int window, int part, bool rebuild, PartState state) {
    Operation op(*this, Operation::Settle::All);
    DrawWindowNow(window, part, rebuild, state);
}

void SkinSession::DrawWindowNow(int window, int part, bool rebuild, PartState state) {
    compositor_->DrawWindow(window, part, rebuild, state);
}

void SkinSession::RedrawAllWindows() {
    Operation op(*this, Operation::Settle::All);
    RedrawAllWindowsNow();
}

void SkinSession::RedrawAllWindowsNow() {
    drawErrors_.clear();
    compositor_->RedrawAllWindows();
}

int SkinSession::TrackPointer(int x, int y, PointerMode mode) {
    // Feedback settles the compositor's own tags when it must.
    Operation op(*this, Operation::Settle::DragOnly, true);
    return TrackPointerNow(x, y, mode);
}

int SkinSession::TrackPointerNow(int x, int y, PointerMode mode) {
    if (!model_.SkinLoaded) return NoWindow;
    return quillon::TrackPointer(model_, *compositor_, pointer_, x, y, mode);
}

void SkinSession::PointerDown(int x, int y, bool rightButton) {
    Operation op(*this, Operation::Settle::DragOnly, true);
    const int w = TrackPointerNow(x, y, PointerMode::Press);
    if (rightButton || w == NoWindow) {
        drag_.DragWindow = NoWindow;
        return;
    }
    compositor_->SettleScene();
    compositor_->ForgetFeedback();
    ShowScene(BeginDrag(model_, scene_, drag_, w, x, y, &sources_));
}

void SkinSession::PointerMove(int x, int y, bool leftButtonHeld) {
    if (drag_.DragWindow != NoWindow) {
        // Drag steps leave the scene's tags to whatever draws next.
        Operation op(*this, Operation::Settle::None);
        ShowScene(DragTo(model_, scene_, drag_, x, y, &sources_));
    } else {
        Operation op(*this, Operation::Settle::DragOnly, true);
        TrackPointerNow(x, y, leftButtonHeld ? PointerMode::Press : PointerMode::Hover);
    }
}

void SkinSession::PointerUp(int x, int y, bool rightButton) {
    Operation op(*this, Operation::Settle::All, true);
    TrackPointerNow(x, y, rightButton ? PointerMode::Refresh : PointerMode::Hover);
    EndDrag(drag_);
}

void SkinSession::PointerLeft() {
    Operation op(*this, Operation::Settle::DragOnly, true);
    if (model_.SkinLoaded) TakeBackFeedback(*compositor_, pointer_);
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

void SkinSession::SceneChanged(const Rect& area) { events_->SceneChanged(area); }
void SkinSession::ProgressStart(int maximum) { events_->ProgressStart(maximum); }
void SkinSession::ProgressStep() { events_->ProgressStep(); }
void SkinSession::ProgressEnd() { events_->ProgressEnd(); }

}  // namespace quillon
