#pragma once
// Renders windows from their parts into their kept bitmaps and puts them on the scene.
#include <cstddef>
#include <map>
#include <string>

#include "definition/SkinModel.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "scene/PartExtents.h"
#include "scene/Provenance.h"
#include "scene/TextRenderer.h"

namespace quillon {

// What the compositor needs from whoever shows the scene (the skin session).
class CompositorHost {
public:
    virtual ~CompositorHost() = default;
    // The mascot option: mode 4 parts and text parts are drawn only while it is on.
    virtual bool MascotOn() const = 0;
    // Part `part` of window `window` has a mode that cannot be drawn: the window stays off
    // the scene and the skin counts as not loaded.
    virtual void UnknownMode(int window, int part) = 0;
    // The rectangle of the scene that changed and must be shown again.
    virtual void SceneChanged(const Rect& area) = 0;
    // The progress of a full redraw.
    virtual void ProgressStart(int maximum) = 0;
    virtual void ProgressStep() = 0;
    virtual void ProgressEnd() = 0;
};

// The picture a part shows. All, given with part AllParts and a rebuild, redraws every part
// in its normal picture and leaves the scene's repair to a full redraw that follows.
enum class PartState { All = -2, Normal = 0, Hover = 1, Pressed = 2 };
constexpr PartState StateNormal = PartState::Normal;
constexpr PartState StateHover = PartState::Hover;
constexpr PartState StatePressed = PartState::Pressed;
constexpr PartState StateAll = PartState::All;

// The part argument that names every part of the window.
constexpr int AllParts = -2;

class Compositor {
public:
    // scene: the bitmap the front end shows; layer: the layer of modes 1 to 3, which keeps its
    // size and content between calls; sources: where every drawn pixel came from; extents:
    // where it writes how far each picture part reaches, kept by the compositor itself
    // when not given.
    Compositor(SkinModel& model, Bitmap& scene, Bitmap& layer, Provenance& sources,
               CompositorHost& host, TextRenderer& text, PartExtents& extents);
    Compositor(SkinModel& model, Bitmap& scene, Bitmap& layer, Provenance& sources,
               CompositorHost& host, TextRenderer& text);
    // How far each part reached when last drawn.
    const PartExtents& Extents() const { return extents_; }

    void DrawWindow(int window, int part, bool rebuild, PartState state);
    void RedrawAllWindows();
    // Feedback going from part `from` to part `to` of the same window: `from` goes back to
    // its normal picture and `to` shows `state`, and the window is put on the scene once
    // where the scene comes out the same as when each step puts it there.
    void MoveFeedback(int window, int from, int to, PartState state);
    // Draws every part of the window afresh into its bitmap, as a full redraw does, and
    // leaves the scene alone: RecomposeArea puts it there in its place in the stacking.
    void RebuildWindow(int window);
    // Puts area of the scene together again from the backdrop and the windows as their last
    // whole drawing put them there, back to front, without drawing any part.
    void RecomposeArea(Rect area);
    // The windows were replaced: what was kept of their last whole drawing is gone.
    void ForgetWindows() {
        exported_.clear();
        lit_ = {};
        shown_ = {};
        extents_.Clear();
    }

    // Feedback draws the window on the scene without its tags, for speed: until anything
    // else draws, the scene there is that window's bitmap over what the plane says.
    // SettleScene writes the tags it left out; the scene's other drawers call it first.
    void SettleScene();
    // The scene tag at (x, y) while feedback leaves it unsettled; false where the plane
    // holds it.
    bool UnsettledTag(int x, int y, SourceTag& tag) const;

    // The scene shows part `part` of `window` in `state` (hover or pressed) as the last
    // drawing left it, and nothing has drawn since: drawing it so again changes nothing.
    bool ShowsFeedback(int window, int part, PartState state) const {
        return lit_.Window >= 0 && lit_.Window == window && lit_.Part == part &&
               lit_.State == state;
    }
    // Something other than the compositor changed the scene or what it is drawn from.
    void ForgetFeedback() {
        lit_ = {};
        shown_ = {};
    }

private:
    // The window's bitmap, or null when the index names no window with a bitmap.
    Bitmap* WindowBitmap(std::size_t window);
    // Puts back what lies under the window: the backdrop and every other visible window.
    void RepairScene(std::size_t window);
    // The steps of DrawWindow: a rebuilt window's bitmap cleared (state All becomes
    // Normal); its parts drawn, false when one has a mode no one knows; the window put on
    // the scene unless offScene_; the whole drawing of a window with a snapshot point kept
    // for the scene.
    void StartAfresh(std::size_t index, int part, PartState& state, Bitmap& b);
    bool DrawParts(int window, int part, PartState state, Bitmap& b, SourcePlane* tags,
                   bool& snapshotTaken);
    void PutWindowOnScene(int window, bool rebuild, bool snapshotTaken, const Bitmap& b);
    // Puts area (window coordinates) of the window's bitmap on the scene, without its tags.
    void PutUntagged(const vWindow& w, const Bitmap& b, Rect area);
    void KeepExported(std::size_t index, bool snapshotTaken, bool traced);
    // Whether drawing part `part` of the window in `state` can only add pixels that show:
    // then the window put on the scene once after two feedback steps shows what putting it
    // there after each would. A window with a snapshot point puts more than its bitmap.
    bool FeedbackOnlyAdds(std::size_t window, int part, PartState state);
    // Reports the part of area that lies on the scene.
    void Changed(Rect area);
    // Draws one part into the window bitmap; picture is the picture index chosen for it.
    void DrawPart(const vWindow& w, const Data& p, Bitmap& b, int picture);
    void DrawPicture(const Data& p, Bitmap& b, int picture);
    void DrawLayered(const vWindow& w, const Data& p, Bitmap& b, int picture);
    // Notes how far the part being drawn reaches with `picture` at its corner; null for a
    // picture with no pixels, which covers nothing.
    void RecordExtent(const Data& p, const Bitmap* picture);
    void FillPart(const Data& p, Bitmap& b);
    void DrawTextPart(const vWindow& w, const Data& p, Bitmap& b);
    // Null when the index names no entry of SkinFiles.
    const SkinFile* Picture(int index) const;
    // The pixel word of the colour-chip picture; black where there is none.
    Pixel ChipPixel(int x, int y) const;

    // Puts a window bitmap on the scene, its tags with it.
    void PutOnScene(std::size_t window, const Bitmap& b);

    SkinModel& model_;
    Bitmap& scene_;
    Bitmap& layer_;
    Provenance& sources_;
    // The plane of the window being drawn (null when untraced) and the tag of its part.
    SourcePlane* tags_ = nullptr;
    SourceTag partTag_ = NoSource;
    // The window and part being drawn, and the area of the window's bitmap that drawing
    // the part may have changed.
    std::size_t drawnWindow_ = 0;
    std::size_t drawnPart_ = 0;
    Rect partArea_;
    // The window whose bitmap the scene shows as it was last put there, nothing having
    // drawn on the scene since, and the area of that bitmap drawn since (window
    // coordinates): put there again, only that area can change the scene. No window once
    // anything else draws.
    struct Shown {
        int Window = -1;
        Rect Drawn;
    };
    Shown shown_;
    // The window last drawn on the scene without its tags, or -1.
    int unsettled_ = -1;
    // While RebuildWindow runs: the window is drawn into its bitmap only.
    bool offScene_ = false;
    // The feedback the last drawing showed; no window when the last drawing was another.
    struct Feedback {
        int Window = -1;
        int Part = -1;
        PartState State = StateNormal;
    };
    Feedback lit_;
    CompositorHost& host_;
    TextRenderer& text_;
    // Used when no one else keeps the extents.
    PartExtents ownExtents_;
    PartExtents& extents_;
    // Kept between calls so that feedback on every mouse move reuses its buffer.
    Bitmap snapshot_;
    // A window with a snapshot point keeps in its bitmap what lies before that point, while
    // its whole drawing put more on the scene: that picture, for putting the scene together
    // again as a whole redraw would.
    struct Exported {
        Bitmap Picture;
        SourcePlane Tags;
        bool Traced = false;
    };
    std::map<std::size_t, Exported> exported_;
};

}  // namespace quillon
