// The inspector's query: a scene tag taken back to the definitions and the loaded files.
#include "platform/CodePage.h"
#include "scene/SceneMath.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// The picture index that a part's slot shows.
int PictureOfSlot(const Data& p, PictureSlot slot) {
    // Drawn marks pixels made without a picture, so it falls through to NONFILE, as does a slot
    // value outside the enum.
    switch (slot) {
        case PictureSlot::Image:
            return p.Image;
        case PictureSlot::Hover:
            return p.Param1;
        case PictureSlot::Pressed:
            return p.Param2;
        case PictureSlot::Drawn:
            break;
    }
    return NONFILE;
}

// Part places come from the definitions and can be huge, so the sums saturate where a plain int
// addition could overflow.
Rect Offset(Rect r, int dx, int dy) {
    return Rect{SaturatingAdd(r.Left, dx), SaturatingAdd(r.Top, dy), SaturatingAdd(r.Right, dx),
                SaturatingAdd(r.Bottom, dy)};
}

// What the definitions and the loaded files say of a scene pixel a window drew: its window,
// and the part and picture pixel when a part drew it.
void DescribeWindowPixel(const SkinModel& model, const SceneTagParts& tag, int x, int y,
                         PixelSource& source) {
    const auto windowIndex = static_cast<std::size_t>(tag.Window);
    if (windowIndex >= model.WindowList.size()) return;
    const vWindow& w = model.WindowList[windowIndex];
    source.Window = tag.Window;
    source.WindowName = Cp932ToUtf8(w.Name);
    const auto partIndex = static_cast<std::size_t>(tag.Part);
    if (tag.Part < 0 || partIndex >= w.Parts.size()) return;
    const Data& p = w.Parts[partIndex];
    source.Part = tag.Part;
    source.Line = partIndex < w.PartLines.size() ? w.PartLines[partIndex] : 0;
    source.Mode = p.Mode;
    const Rect window = WindowRect(w);
    if (tag.Slot == PictureSlot::Drawn) {
        if (IsTextMode(p.Mode)) {
            source.What = PixelSource::Kind::Text;
        } else {
            source.What = PixelSource::Kind::Fill;
            source.PartRect =
                Intersect(Offset({p.X, p.Y, p.Right, p.Bottom}, w.Left, w.Top), window);
        }
        return;
    }
    const int picture = PictureOfSlot(p, tag.Slot);
    if (picture < 0 || static_cast<std::size_t>(picture) >= model.SkinFiles.size()) {
        return;
    }
    const SkinFile& file = model.SkinFiles[static_cast<std::size_t>(picture)];
    source.What = PixelSource::Kind::Picture;
    source.File = file.Path;
    // Every picture of a part is drawn with its corner at the part's place.
    source.PictureX = x - w.Left - p.X;
    source.PictureY = y - w.Top - p.Y;
    if (file.Bitmap) {
        const Rect drawn{p.X, p.Y, SaturatingAdd(p.X, file.Bitmap->Width()),
                         SaturatingAdd(p.Y, file.Bitmap->Height())};
        source.PartRect = Intersect(Offset(drawn, w.Left, w.Top), window);
    }
}

}  // namespace

PixelSource SkinSession::SourceAt(int x, int y) const {
    PixelSource source;
    if (x < 0 || y < 0 || x >= scene_.Width() || y >= scene_.Height()) return source;
    source.Colour = PixelToColor(scene_.At(x, y));
    if (!sources_.On || sources_.Scene.Width() != scene_.Width() ||
        sources_.Scene.Height() != scene_.Height()) {
        return source;
    }
    SourceTag raw = NoSource;
    if (!UnsettledDragTag(model_, drag_, sources_, x, y, raw) &&
        !compositor_->UnsettledTag(x, y, raw)) {
        raw = sources_.Scene.At(x, y);
    }
    const SceneTagParts tag = SplitSceneTag(raw);
    if (!tag.Known) return source;
    if (tag.Window < 0) {
        source.What = PixelSource::Kind::Backdrop;
        source.File = backdropFile_;
        // The backdrop is the picture tiled from the scene's corner.
        source.PictureX = backdropTileWidth_ > 0 ? x % backdropTileWidth_ : x;
        source.PictureY = backdropTileHeight_ > 0 ? y % backdropTileHeight_ : y;
        return source;
    }
    DescribeWindowPixel(model_, tag, x, y, source);
    return source;
}

}  // namespace quillon
