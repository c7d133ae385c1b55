#include "session/SkinSession.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

#include "layout/LayoutSetFile.h"
#include "layout/LayoutSets.h"
#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// Turns the loader's reports into findings.
class FindingCollector : public SkinLoadHost {
public:
    FindingCollector(const SkinModel& model, LoadObserver& observer,
                     std::function<void(Finding)> report)
        : model_(model), observer_(observer), report_(std::move(report)) {}

    void ProgressStart(int maximum) override { observer_.ProgressStart(maximum); }
    void ProgressStep() override { observer_.ProgressStep(); }
    void OpenFailure(const FileNameSize& file) override {
        // A file without an expected size may be missing: the definitions allow for it.
        if (file.Width == 0 || file.Height == 0) return;
        report_({Finding::Kind::Unreadable, file, 0, 0, 0, {}});
    }
    void Findings(const FileNameSize& file, int findings) override {
        const Bitmap* picture =
            model_.SkinFiles.empty() ? nullptr : model_.SkinFiles.back().Bitmap.get();
        Finding f{Finding::Kind::Depth, file, picture ? picture->BitsPerPixel : 0,
                  picture ? picture->Width() : 0, picture ? picture->Height() : 0, {}};
        if (findings & FindingDepth) report_(f);
        if (findings & FindingSize) {
            f.Problem = Finding::Kind::Size;
            report_(f);
        }
    }

private:
    const SkinModel& model_;
    LoadObserver& observer_;
    std::function<void(Finding)> report_;
};

}  // namespace

const char* FindingKindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Unreadable: return "unreadable";
        case Finding::Kind::Depth: return "depth";
        case Finding::Kind::Size: return "size";
        case Finding::Kind::Stray: return "stray";
    }
    return "unknown";
}

SkinSession::SkinSession(SessionPaths paths, TextRenderer& text)
    : paths_(std::move(paths)),
      compositor_(std::make_unique<Compositor>(model_, scene_, layer_, sources_,
                                               static_cast<CompositorHost&>(*this), text)),
      view_(&quietView_) {}

SkinSession::~SkinSession() = default;

DefinitionReadResult SkinSession::ReadDefinitions(const std::vector<AnsiString>& lines) {
    SettleTags();
    pointer_ = {};
    EndDrag(drag_);
    const DefinitionReadResult result = ReadDefinitionLines(lines, model_, showMenu_);
    if (result.Result != DefinitionReadResult::Outcome::Ok) return result;
    CreateWindowBitmaps(model_);
    ReadLayoutSetsFromFile(paths_.Settings, model_.LayoutSets);
    return result;
}

DefinitionReadResult SkinSession::ReadDefinitionsFile() {
    return ReadDefinitions(LoadLines(paths_.Definitions, TextEncoding::Definition));
}

FolderState SkinSession::CheckFolder(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FolderState::Missing;
    if (!S_ISDIR(st.st_mode)) return FolderState::NotAFolder;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return FolderState::Unreadable;
    ::closedir(dir);
    return FolderState::Ok;
}

void SkinSession::SetSkinFolder(std::string path) {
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

void SkinSession::CheckStrayFiles(LoadObserver& observer) {
    CaseInsensitiveLookup lookup;
    for (const std::string& folder : {model_.SkinDir, model_.SkinBasicDir}) {
        const std::string path = folder + "Thumbs.db";
        if (lookup.IsFile(path)) {
            Report(observer, {Finding::Kind::Stray, {"Thumbs.db", 0, 0}, 0, 0, 0,
                              lookup.Resolve(path)});
            return;
        }
    }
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
    {
        CaseInsensitiveLookup lookup;
        FindingCollector collector(model_, observer,
                                   [&](Finding f) { Report(observer, std::move(f)); });
        LoadSkinPictures(model_, collector, lookup);
    }
    CheckStrayFiles(observer);
    try {
        SampleChipColors(model_);
    } catch (const PlatformError&) {
        result.Result = LoadResult::Outcome::NoColorChip;
        return result;
    }
    model_.SkinLoaded = true;
    return result;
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
