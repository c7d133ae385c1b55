// How each mode draws a part into its window bitmap.
#include <cstddef>

#include "platform/Draw.h"
#include "platform/MulDiv.h"
#include "scene/Compositor.h"
#include "scene/SceneMath.h"

namespace quillon {

namespace {

constexpr Pixel FuchsiaPixel = ColorToPixel(clFuchsia);
constexpr int PointsPerInch = 72;

// The text colour of a chip pixel: red from its red, green from its blue, blue from its green.
constexpr Color TextColorOfChip(Pixel x) {
    return ((x >> 16) & 0xFF) | ((x & 0xFF00) << 8) | ((x & 0xFF) << 8);
}

bool HasPixels(const SkinFile& entry) { return entry.Bitmap && !entry.Bitmap->Empty(); }

}  // namespace

void Compositor::RecordExtent(const Data& p, const Bitmap* picture) {
    const PartExtent reach = picture ? PartExtent{SaturatingAdd(p.X, picture->Width()),
                                                  SaturatingAdd(p.Y, picture->Height())}
                                     : PartExtent{p.X, p.Y};
    extents_.Record(drawnWindow_, drawnPart_, reach);
}

const SkinFile* Compositor::Picture(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.SkinFiles.size()) {
        return nullptr;
    }
    return &model_.SkinFiles[static_cast<std::size_t>(index)];
}

Pixel Compositor::ChipPixel(int x, int y) const {
    const SkinFile* chip = Picture(model_.ColorChipIndex);
    if (chip == nullptr || !HasPixels(*chip)) {
        return 0;
    }
    const Bitmap& b = *chip->Bitmap;
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) {
        return 0;
    }
    return b.At(x, y);
}

void Compositor::DrawPart(const vWindow& w, const Data& p, Bitmap& b, int picture) {
    if (IsLayerMode(p.Mode)) {
        DrawLayered(w, p, b, picture);
    } else if (IsPictureMode(p.Mode)) {
        DrawPicture(p, b, picture);
    } else if (IsFillMode(p.Mode)) {
        FillPart(p, b);
    } else if (IsTextMode(p.Mode)) {
        DrawTextPart(w, p, b);
    }
    // A negative mode names no way of drawing: the part is left out.
}

void Compositor::DrawPicture(const Data& p, Bitmap& b, int picture) {
    const SkinFile* entry = Picture(picture);
    partArea_ = {};
    if (entry == nullptr) {
        return;
    }
    if (!HasPixels(*entry)) {
        // A picture that failed to load is an empty one: the part covers nothing, so the
        // pointer finds nothing there either.
        RecordExtent(p, nullptr);
        return;
    }
    RecordExtent(p, entry->Bitmap.get());
    partArea_ = Rect{p.X, p.Y, SaturatingAdd(p.X, entry->Bitmap->Width()),
                     SaturatingAdd(p.Y, entry->Bitmap->Height())};
    DrawBitmap(b, tags_, p.X, p.Y, *entry->Bitmap, TagSource{nullptr, partTag_});
}

void Compositor::DrawLayered(const vWindow& w, const Data& p, Bitmap& b, int picture) {
    const SkinFile* entry = Picture(picture);
    if (entry == nullptr) {
        return;
    }
    const bool start = IsMode(p.Mode, PartMode::LayerStart);
    if (start) {
        if (layer_.Width() != w.Width || layer_.Height() != w.Height) {
            layer_.SetSize(w.Width, w.Height);
        }
    }
    // The layer's tags go with the window's: none while the window is drawn untraced.
    SourcePlane* layerTags = tags_ ? sources_.WorkTags(sources_.Layer, layer_) : nullptr;
    if (start) {
        // Only the pixels: the flush takes no key-coloured pixel, so the tags under them are
        // never read, and every pixel drawn after this writes its own.
        FillRect(layer_, Rect{0, 0, layer_.Width(), layer_.Height()}, FuchsiaPixel);
    }
    // A picture whose file did not load still starts or flushes the layer, so that one
    // missing file does not take the whole layered group with it.
    if (!HasPixels(*entry)) {
        RecordExtent(p, nullptr);
    } else {
        const Bitmap& pic = *entry->Bitmap;
        RecordExtent(p, &pic);
        CopyRect(layer_, layerTags, p.X, p.Y, pic, Rect{0, 0, pic.Width(), pic.Height()},
                 TagSource{nullptr, partTag_});
    }
    if (IsMode(p.Mode, PartMode::LayerFlush)) {
        DrawKeyed(b, tags_, 0, 0, layer_, FuchsiaPixel, TagSource{layerTags, NoSource});
    }
}

void Compositor::FillPart(const Data& p, Bitmap& b) {
    Color c = 0;
    if (IsChipColourMode(p.Mode)) {
        if (p.Param1 < 0 || p.Param1 >= ChipColorCount) {
            return;
        }
        c = static_cast<Color>(model_.ChipColors[static_cast<std::size_t>(p.Param1)]);
        if (IsMode(p.Mode, PartMode::ChipColourOrNone) && c == clFuchsia) {
            return;
        }
        if (IsMode(p.Mode, PartMode::ChipGreenAsBlue)) {
            c = (c & 0xFFFF) | ((c & 0xFF00) << 8);
        }
    } else {
        const Pixel x = ChipPixel(p.Param1, p.Param2);
        c = IsMode(p.Mode, PartMode::ChipPixel)
                ? ((x >> 16) & 0xFF) | (x & 0xFF00) | ((x & 0xFF) << 16)
                : x;
    }
    FillRect(b, tags_, Rect{p.X, p.Y, p.Right, p.Bottom}, ColorToPixel(c), partTag_);
}

void Compositor::DrawTextPart(const vWindow&, const Data& p, Bitmap& b) {
    if (!host_.MascotOn()) {
        return;
    }
    if (p.Bottom < 0 || static_cast<std::size_t>(p.Bottom) >= model_.StrFonts.size()) {
        return;
    }
    const StrFontData& style = model_.StrFonts[static_cast<std::size_t>(p.Bottom)];
    if (style.Text.empty()) {
        return;
    }
    const Color color = IsMode(p.Mode, PartMode::Text)
                            ? static_cast<Color>(style.Color) & 0xFFFFFF
                            : TextColorOfChip(ChipPixel(style.ChipX, style.ChipY));
    // The size is asked for as the designed font request does, with the character height
    // -MulDiv(points, dpi, 72): a positive size is the height of the characters, 0 asks
    // for the default size, and a negative size (a positive character height) is the
    // height of the whole cell, ascent and descent.
    const int pixelHeight = MulDiv(p.Right, text_.Dpi(), PointsPerInch);
    // The renderer touches glyph pixels only, so the text goes straight into the bitmap;
    // with provenance kept, it marks the pixels it wrote.
    if (tags_ != nullptr) {
        text_.DrawTextMarked(b, *tags_, partTag_, p.X, p.Y, style.FontName, pixelHeight, style.Text,
                             color);
    } else {
        text_.DrawText(b, p.X, p.Y, style.FontName, pixelHeight, style.Text, color);
    }
}

}  // namespace quillon
