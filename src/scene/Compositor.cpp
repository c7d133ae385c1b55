#include "scene/Compositor.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Draw.h"
#include "scene/Backdrop.h"
#include "scene/SceneMath.h"
#include "scene/UnsettledTags.h"

namespace quillon {

namespace {

// Ends the progress bar however the redraw ends.
class ProgressScope {
public:
    ProgressScope(CompositorHost& host, int maximum) : host_(host) { host_.ProgressStart(maximum); }
    ~ProgressScope() { host_.ProgressEnd(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    CompositorHost& host_;
};

}  // namespace

Compositor::Compositor(SkinModel& model, Bitmap& scene, Bitmap& layer, Provenance& sources,
                       CompositorHost& host, TextRenderer& text, PartExtents& extents)
    : model_(model),
      scene_(scene),
      layer_(layer),
      sources_(sources),
      host_(host),
      text_(text),
      extents_(extents) {}

Compositor::Compositor(SkinModel& model, Bitmap& scene, Bitmap& layer, Provenance& sources,
                       CompositorHost& host, TextRenderer& text)
    : Compositor(model, scene, layer, sources, host, text, ownExtents_) {}

Bitmap* Compositor::WindowBitmap(std::size_t window) {
    if (window >= model_.WindowList.size() || window >= model_.WindowBitmaps.size()) {
        return nullptr;
    }
    return model_.WindowBitmaps[window].get();
}

void Compositor::Changed(Rect area) {
    const Rect clipped = Intersect(area, Rect{0, 0, scene_.Width(), scene_.Height()});
    if (!clipped.Empty()) {
        host_.SceneChanged(clipped);
    }
}

void Compositor::PutOnScene(std::size_t window, const Bitmap& b) {
    const vWindow& w = model_.WindowList[window];
    DrawBitmap(scene_, sources_.SceneTags(scene_), w.Left, w.Top, b,
               TagSource{sources_.WindowTags(window), WindowTag(window)});
}

void Compositor::RepairScene(std::size_t window) {
    const vWindow& w = model_.WindowList[window];
    const Rect area = WindowRect(w);
    PaintBackdrop(model_, scene_, sources_.SceneTags(scene_), area);
    Changed(area);
    // The other windows are drawn whole, so they may change the scene beyond the area too.
    for (auto it = model_.WindowOrder.rbegin(); it != model_.WindowOrder.rend(); ++it) {
        if (*it == window) {
            continue;
        }
        const Bitmap* other = WindowBitmap(*it);
        if (other == nullptr || !model_.WindowList[*it].Visible) {
            continue;
        }
        PutOnScene(*it, *other);
        Changed(WindowRect(model_.WindowList[*it]));
    }
}

namespace {

// The picture a part shows in the state asked, and the slot it is traced as.
std::pair<int, PictureSlot> PartPicture(const Data& p, bool chosen, PartState state) {
    if (chosen && state == StateHover) return {p.Param1, PictureSlot::Hover};
    if (chosen && state == StatePressed) return {p.Param2, PictureSlot::Pressed};
    return {p.Image, PictureSlot::Image};
}

}  // namespace

void Compositor::DrawWindow(int window, int part, bool rebuild, PartState state) {
    // Every drawing but feedback that completes leaves the scene as no feedback record says.
    lit_ = {};
    const bool feedback = !rebuild && part >= 0 && (state == StateHover || state == StatePressed);
    const Feedback asked{window, part, state};
    if (window < 0) return;
    const auto index = static_cast<std::size_t>(window);
    Bitmap* b = WindowBitmap(index);
    if (b == nullptr) return;
    vWindow& w = model_.WindowList[index];
    if (!w.Visible && !rebuild) return;
    // Feedback on one window draws that window over itself again and again; anything
    // else needs the scene's tags as they are.
    if (unsettled_ != -1 && (unsettled_ != window || rebuild)) SettleScene();
    if (shown_.Window != window || rebuild) shown_ = {};
    SourcePlane* tags = sources_.WindowTags(index, *b);
    if (rebuild) StartAfresh(index, part, state, *b);
    if (!w.Visible) return;

    bool snapshotTaken = false;
    if (!DrawParts(window, part, state, *b, tags, snapshotTaken)) return;
    PutWindowOnScene(window, rebuild, snapshotTaken, *b);
    if (feedback) lit_ = asked;
    if (snapshotTaken) {
        // The snapshot is a copy of B with B's size and flags: exchanging the two buffers
        // restores B, and the old buffer holds the whole drawing.
        std::swap(*b, snapshot_);
        if (tags != nullptr) std::swap(*tags, sources_.Snapshot);
    }
    if (part == AllParts) KeepExported(index, snapshotTaken, tags != nullptr);
}

void Compositor::StartAfresh(std::size_t index, int part, PartState& state, Bitmap& b) {
    if (model_.WindowList[index].Visible) {
        // The plane keeps its old tags: they lie under key-coloured pixels, which never
        // reach the scene, until a part writes its own.
        FillAll(b, ColorToPixel(clFuchsia));
    }
    // Every part in state All: the caller redraws the whole scene anyway.
    if (!(part == AllParts && state == StateAll)) RepairScene(index);
    if (state == StateAll) state = StateNormal;
}

bool Compositor::DrawParts(int window, int part, PartState state, Bitmap& b, SourcePlane* tags,
                           bool& snapshotTaken) {
    vWindow& w = model_.WindowList[static_cast<std::size_t>(window)];
    for (std::size_t i = 0; i < w.Parts.size(); ++i) {
        const Data& p = w.Parts[i];
        const bool chosen = part >= 0 && i == static_cast<std::size_t>(part);
        if (p.Param2 == BUFFEREXPORT && (p.Param1 == NONFILE || chosen)) {
            snapshot_ = b;
            if (tags != nullptr) sources_.Snapshot = *tags;
            snapshotTaken = true;
            if (chosen && state == StatePressed) state = StateHover;
        }
        const auto [picture, slot] = PartPicture(p, chosen, state);
        // Parts up to the mascot's mode draw a picture of their own (a negative mode draws
        // nothing); the others fill, write or fail whatever their picture field holds.
        const bool ownPicture = p.Mode <= static_cast<int>(PartMode::Mascot);
        const bool shown =
            !ownPicture || (picture != NONFILE && (!IsMascotMode(p.Mode) || host_.MascotOn()));
        const bool reached = snapshotTaken || part == AllParts || (chosen && ownPicture);
        if (!shown || !reached) continue;
        if (p.Mode >= FirstUnknownMode) {
            // The window stays off the scene and B keeps what was drawn, snapshot or not.
            tags_ = nullptr;
            host_.UnknownMode(window, static_cast<int>(i));
            model_.SkinLoaded = false;
            return false;
        }
        tags_ = tags;
        partTag_ = PartTag(i, ownPicture ? slot : PictureSlot::Drawn);
        drawnWindow_ = static_cast<std::size_t>(window);
        drawnPart_ = i;
        partArea_ = Rect{0, 0, w.Width, w.Height};
        DrawPart(w, p, b, picture);
        if (shown_.Window == window) shown_.Drawn = Union(shown_.Drawn, partArea_);
    }
    tags_ = nullptr;
    return true;
}

void Compositor::PutWindowOnScene(int window, bool rebuild, bool snapshotTaken, const Bitmap& b) {
    const auto index = static_cast<std::size_t>(window);
    const vWindow& w = model_.WindowList[index];
    if (offScene_) {
        // Put on the scene later, in its place, by whoever asked.
        return;
    }
    if (!rebuild && !snapshotTaken && shown_.Window == window) {
        // The scene shows the bitmap as it was last put there but for what was drawn
        // since: the rest would write the pixels it holds.
        PutUntagged(w, b, shown_.Drawn);
        if (sources_.SceneTags(scene_) != nullptr) {
            unsettled_ = window;
        } else if (unsettled_ == window) {
            unsettled_ = -1;
        }
    } else if (!rebuild && !snapshotTaken && sources_.SceneTags(scene_) != nullptr) {
        // The bitmap only gained pixels since it was last put on the scene, so the rule
        // of UnsettledTag holds however often this repeats.
        DrawBitmap(scene_, w.Left, w.Top, b);
        unsettled_ = window;
    } else {
        // A snapshot puts the bitmap back after this: the scene must keep its tags now.
        if (unsettled_ == window) unsettled_ = -1;
        PutOnScene(index, b);
    }
    // With a snapshot, the scene shows more than the bitmap, which goes back to before it.
    shown_ = snapshotTaken ? Shown{} : Shown{window, {}};
    Changed(WindowRect(w));
}

void Compositor::PutUntagged(const vWindow& w, const Bitmap& b, Rect area) {
    area = Intersect(area, Rect{0, 0, b.Width(), b.Height()});
    if (area.Empty()) return;
    // Scene coordinates of the area's corner; the window rectangle saturates, so these fit.
    DrawBitmapRect(scene_, nullptr, static_cast<int>(std::int64_t{w.Left} + area.Left),
                   static_cast<int>(std::int64_t{w.Top} + area.Top), b, area, TagSource{});
}

void Compositor::KeepExported(std::size_t index, bool snapshotTaken, bool traced) {
    if (!snapshotTaken) {
        exported_.erase(index);
        return;
    }
    // The whole drawing is in the snapshot's buffers now; the picture kept before serves
    // the next snapshot.
    Exported& shown = exported_[index];
    std::swap(shown.Picture, snapshot_);
    shown.Traced = traced;
    if (traced) std::swap(shown.Tags, sources_.Snapshot);
}

bool Compositor::FeedbackOnlyAdds(std::size_t window, int part, PartState state) {
    const Bitmap* b = WindowBitmap(window);
    const vWindow& w = model_.WindowList[window];
    if (b == nullptr || part < 0 || static_cast<std::size_t>(part) >= w.Parts.size()) {
        return false;
    }
    for (const Data& p : w.Parts) {
        if (p.Param2 == BUFFEREXPORT) {
            return false;
        }
    }
    const Data& p = w.Parts[static_cast<std::size_t>(part)];
    const int index = state == StatePressed ? p.Param2 : p.Param1;
    const SkinFile* entry = Picture(index);
    if (entry == nullptr || !entry->Bitmap || !b->Transparent) {
        return true;
    }
    // A see-through picture with the window's key never puts that key into the window.
    const Bitmap& picture = *entry->Bitmap;
    return picture.Transparent && picture.TransparentColor == b->TransparentColor;
}

void Compositor::MoveFeedback(int window, int from, int to, PartState state) {
    // Where the new picture only adds to the window, the old part's redraw stays off the
    // scene: the window goes on it once, with the new part lit.
    offScene_ = window >= 0 && FeedbackOnlyAdds(static_cast<std::size_t>(window), to, state);
    DrawWindow(window, from, false, StateNormal);
    offScene_ = false;
    DrawWindow(window, to, false, state);
}

void Compositor::RebuildWindow(int window) {
    offScene_ = true;
    DrawWindow(window, AllParts, true, StateAll);
    offScene_ = false;
}

void Compositor::SettleScene() {
    const int window = unsettled_;
    unsettled_ = -1;
    if (window < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(window);
    const Bitmap* b = WindowBitmap(index);
    if (b != nullptr && model_.WindowList[index].Visible) {
        // The same pixels again, now with their tags.
        PutOnScene(index, *b);
    }
}

bool Compositor::UnsettledTag(int x, int y, SourceTag& tag) const {
    if (unsettled_ < 0 || static_cast<std::size_t>(unsettled_) >= model_.WindowList.size()) {
        return false;
    }
    const vWindow& w = model_.WindowList[static_cast<std::size_t>(unsettled_)];
    return UnsettledTagAt(model_, sources_, UnsettledTags{WindowRect(w), unsettled_, nullptr}, x, y,
                          tag);
}

void Compositor::RecomposeArea(Rect area) {
    area = Intersect(area, Rect{0, 0, scene_.Width(), scene_.Height()});
    if (area.Empty()) {
        return;
    }
    SettleScene();
    lit_ = {};
    shown_ = {};
    SourcePlane* sceneTags = sources_.SceneTags(scene_);
    PaintBackdrop(model_, scene_, sceneTags, area);
    for (auto it = model_.WindowOrder.rbegin(); it != model_.WindowOrder.rend(); ++it) {
        const Bitmap* b = WindowBitmap(*it);
        if (b == nullptr || !model_.WindowList[*it].Visible) {
            continue;
        }
        const SourcePlane* tags = sources_.WindowTags(*it);
        auto shown = exported_.find(*it);
        if (shown != exported_.end() && shown->second.Picture.Width() == b->Width() &&
            shown->second.Picture.Height() == b->Height()) {
            b = &shown->second.Picture;
            tags = shown->second.Traced ? &shown->second.Tags : nullptr;
        }
        const vWindow& w = model_.WindowList[*it];
        const Rect r = Intersect(WindowRect(w), area);
        if (r.Empty()) {
            continue;
        }
        // Window coordinates of r; the window rectangle saturates, so these fit.
        const Rect local{static_cast<int>(std::int64_t{r.Left} - w.Left),
                         static_cast<int>(std::int64_t{r.Top} - w.Top),
                         static_cast<int>(std::int64_t{r.Right} - w.Left),
                         static_cast<int>(std::int64_t{r.Bottom} - w.Top)};
        DrawBitmapRect(scene_, sceneTags, r.Left, r.Top, *b, local,
                       TagSource{tags, WindowTag(*it)});
    }
    Changed(area);
}

void Compositor::RedrawAllWindows() {
    const auto visible = std::count_if(model_.WindowList.begin(), model_.WindowList.end(),
                                       [](const vWindow& w) { return w.Visible; });
    ProgressScope progress(host_, static_cast<int>(std::min<std::ptrdiff_t>(visible, INT_MAX)));
    // A copy, so that nothing the host does on a progress step can disturb the walk.
    const std::vector<unsigned> backToFront(model_.WindowOrder.rbegin(), model_.WindowOrder.rend());
    for (const unsigned window : backToFront) {
        if (window >= model_.WindowList.size() || window > static_cast<unsigned>(INT_MAX)) {
            continue;
        }
        const bool shown = model_.WindowList[window].Visible;
        DrawWindow(static_cast<int>(window), AllParts, true, StateAll);
        if (shown) {
            host_.ProgressStep();
        }
    }
}

}  // namespace quillon
