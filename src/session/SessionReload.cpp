// Reloading a skin in place: only the pictures whose files changed, or everything from the
// definitions on, keeping what the user did and the last good scene when a file fails.
#include <algorithm>

#include "layout/LayoutSetFile.h"
#include "layout/LayoutSets.h"
#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "session/SessionInternals.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

using namespace session_detail;

ReloadResult SkinSession::ReloadInPlace(int checkedSet, const std::vector<std::string>* changed) {
    Operation op(*this, Operation::Settle::All);
    if (changed) {
        if (std::optional<ReloadResult> quick = ReloadChangedPictures(*changed)) return *quick;
    }
    return ReloadEverything(checkedSet);
}

std::optional<std::vector<std::size_t>> SkinSession::TouchedPictures(
    const std::vector<std::string>& changed) const {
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
    return touched;
}

PixelBudget SkinSession::BudgetBeside(const std::vector<std::size_t>& touched) const {
    std::uint64_t others = WindowPixels(model_);
    for (std::size_t i = 0; i < model_.SkinFiles.size(); ++i) {
        const Bitmap* picture = model_.SkinFiles[i].Bitmap.get();
        if (picture && !std::binary_search(touched.begin(), touched.end(), i)) {
            others += static_cast<std::uint64_t>(picture->Width()) * picture->Height();
        }
    }
    return PixelBudget{SkinPixelBudget - std::min(others, SkinPixelBudget)};
}

bool SkinSession::DecodeTouched(const std::vector<std::size_t>& touched, PixelBudget& budget,
                                std::vector<FreshPicture>& fresh, ReloadResult& result) {
    CaseInsensitiveLookup lookup;
    for (std::size_t i : touched) {
        const PictureRecord& before = pictures_[i];
        FreshPicture next{i, {}, before};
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
                result.Detail = ShownPath(record.Path);
                result.Failed = FailedPicture(record.File, record.Path, record.Line, e.Reason);
                return false;
            }
            if (std::optional<Finding> f = OpenFailureFinding(record.File, e.Reason, record.Line)) {
                record.Found.push_back(std::move(*f));
            }
        }
        fresh.push_back(std::move(next));
    }
    return true;
}

void SkinSession::ShowFreshPictures(std::vector<FreshPicture>& fresh,
                                    const std::vector<std::size_t>& touched, ReloadResult& result) {
    const DragState was = TakeDrag();
    pointer_ = {};
    bool chip = false;
    for (FreshPicture& f : fresh) {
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
        return;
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
}

std::optional<ReloadResult> SkinSession::ReloadChangedPictures(
    const std::vector<std::string>& changed) {
    if (!definitionsRead_ || !model_.SkinLoaded || pictures_.size() != model_.SkinFiles.size()) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::size_t>> touched = TouchedPictures(changed);
    if (!touched) return std::nullopt;
    ReloadResult result;
    result.Kept = static_cast<int>(pictures_.size() - touched->size());
    if (touched->empty()) return result;
    // Every changed picture is decoded before anything is replaced: a failure keeps the
    // last good scene whole.
    PixelBudget budget = BudgetBeside(*touched);
    std::vector<FreshPicture> fresh;
    if (!DecodeTouched(*touched, budget, fresh, result)) return result;
    ShowFreshPictures(fresh, *touched, result);
    return result;
}

bool SkinSession::ReadNextDefinitions(SkinModel& next, std::vector<ShowMenuEntry>& menu,
                                      ReloadResult& result) const {
    LineList lines;
    try {
        lines = LoadLineList(paths_.Definitions, TextEncoding::Definition);
    } catch (const std::exception& e) {
        result.Result = ReloadResult::Outcome::DefinitionsUnreadable;
        result.Detail = e.what();
        return false;
    }
    result.Definitions = ReadDefinitionLines(lines, next, menu);
    if (result.Definitions.Result == DefinitionReadResult::Outcome::Ok) {
        result.Definitions = CheckWindowBudget(next, SkinPixelBudget);
    }
    if (result.Definitions.Result != DefinitionReadResult::Outcome::Ok) {
        result.Result = ReloadResult::Outcome::DefinitionError;
        return false;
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
    return true;
}

bool SkinSession::ReadNextPictures(SkinModel& next, PicturePass& pass, ReloadResult& result) {
    KeptPictures kept;
    for (std::size_t i = 0; i < pictures_.size() && i < model_.SkinFiles.size(); ++i) {
        if (!pictures_[i].Loaded) continue;
        kept.try_emplace(pictures_[i].Path, KeptPicture{&pictures_[i], &model_.SkinFiles[i]});
    }
    pass = ReadPictures(next, &kept);
    result.Decoded = pass.Decoded;
    result.Kept = pass.Kept;
    // A picture that loaded before and fails now is most likely caught half written; a
    // declared picture that fails is missing. Either keeps the last good scene.
    for (const PictureRecord& record : pass.Records) {
        if (record.Loaded) continue;
        if (kept.contains(record.Path) || record.Declared) {
            result.Result = ReloadResult::Outcome::PictureFailed;
            result.Detail = ShownPath(record.Path);
            result.Failed = FailedPicture(record.File, record.Path, record.Line, record.Failure);
            return false;
        }
    }
    return true;
}

int SkinSession::PlaceNextWindows(SkinModel& next, int checkedSet) const {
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
    return dragged;
}

void SkinSession::ShowNextSkin(SkinModel& next, std::vector<ShowMenuEntry>& menu, PicturePass& pass,
                               std::vector<Finding>& folderFindings) {
    next.Backdrop = std::move(model_.Backdrop);
    next.BackdropColour = model_.BackdropColour;
    next.SkinLoaded = true;
    model_ = std::move(next);
    showMenu_ = std::move(menu);
    definitionsRead_ = true;
    pictures_ = std::move(pass.Records);
    IndexPictures();
    folderFindings_ = std::move(folderFindings);
    GatherFindings();
    PaintBackdrop(model_, scene_, nullptr, {0, 0, scene_.Width(), scene_.Height()});
    compositor_->ForgetWindows();
    // The new scene is complete before anyone is told to show it: one paint, no flash.
    HeldBackScene heldBack(*events_);
    SessionEvents* shown = events_;
    events_ = &heldBack;
    RedrawAllWindowsNow();
    events_ = shown;
    ShowScene({0, 0, scene_.Width(), scene_.Height()});
}

ReloadResult SkinSession::ReloadEverything(int checkedSet) {
    ReloadResult result;
    SkinModel next;
    std::vector<ShowMenuEntry> menu;
    if (!ReadNextDefinitions(next, menu, result)) return result;
    PicturePass pass;
    if (!ReadNextPictures(next, pass, result)) return result;
    std::vector<Finding> folderFindings = FolderFindingsOf(next);
    try {
        SampleChipColors(next);
    } catch (const PlatformError&) {
        result.Result = ReloadResult::Outcome::NoColorChip;
        return result;
    }
    const int dragged = PlaceNextWindows(next, checkedSet);
    const DragState was = TakeDrag();
    pointer_ = {};
    ShowNextSkin(next, menu, pass, folderFindings);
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

}  // namespace quillon
