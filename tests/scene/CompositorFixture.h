#pragma once
// A small skin built in code, a host that records what the compositor tells it, and a text
// renderer that paints a square where the text would go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "definition/Model.h"
#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "platform/Draw.h"
#include "scene/Compositor.h"
#include "scene/SceneMath.h"

namespace quillon::test {

constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr Pixel PixelOf(int r, int g, int b) { return ColorToPixel(Rgb(r, g, b)); }

constexpr Pixel Fuchsia = ColorToPixel(clFuchsia);
constexpr Pixel BackdropPixel = PixelOf(1, 2, 3);

class RecordingHost : public CompositorHost {
public:
    bool Mascot = true;
    // Parts met with a mode that cannot be drawn: window and part.
    std::vector<std::pair<int, int>> UnknownModes;
    std::vector<Rect> ChangedRects;
    std::vector<std::string> Progress;

    bool MascotOn() const override { return Mascot; }
    void UnknownMode(int window, int part) override { UnknownModes.emplace_back(window, part); }
    void SceneChanged(const Rect& area) override { ChangedRects.push_back(area); }
    void ProgressStart(int maximum) override {
        Progress.push_back("start " + std::to_string(maximum));
    }
    void ProgressStep() override { Progress.push_back("step"); }
    void ProgressEnd() override { Progress.push_back("end"); }
};

// Paints a square of the colour at (x, y), as high as the text asked for (12 pixels for
// the default size), and notes the call.
class SquareText : public TextRenderer {
public:
    struct Call {
        int X, Y;
        AnsiString Face;
        int PixelHeight;
        AnsiString Text;
        Color TextColor;
        Pixel LayerBefore;  // the bitmap's pixel at (0, 0) when the call came
        int LayerWidth, LayerHeight;
    };
    int DotsPerInch = 96;
    std::vector<Call> Calls;

    int Dpi() const override { return DotsPerInch; }
    void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                  const AnsiString& text, Color color) override {
        Draw(layer, nullptr, NoSource, x, y, face, pixelHeight, text, color);
    }
    // Like the real renderer, it knows the pixels it writes and marks them as it goes.
    void DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x, int y,
                        const AnsiString& face, int pixelHeight, const AnsiString& text,
                        Color color) override {
        Draw(layer, &marks, mark, x, y, face, pixelHeight, text, color);
    }

private:
    void Draw(Bitmap& layer, SourcePlane* marks, SourceTag mark, int x, int y,
              const AnsiString& face, int pixelHeight, const AnsiString& text, Color color) {
        Calls.push_back({x, y, face, pixelHeight, text, color, layer.Empty() ? 0 : layer.At(0, 0),
                         layer.Width(), layer.Height()});
        const int side = pixelHeight == 0 ? 12 : pixelHeight < 0 ? -pixelHeight : pixelHeight;
        FillRect(layer, marks, Rect{x, y, SaturatingAdd(x, side), SaturatingAdd(y, side)},
                 ColorToPixel(color), mark);
    }
};

// The model, scene and layer of one test.
class CompositorTest : public testing::Test {
protected:
    static constexpr int SceneWidth = 64;
    static constexpr int SceneHeight = 48;

    SkinModel Model;
    Bitmap Scene{SceneWidth, SceneHeight, BackdropPixel};
    Bitmap Layer;
    RecordingHost Host;
    SquareText Text;
    Provenance Sources;
    Compositor Comp{Model, Scene, Layer, Sources, Host, Text};

    // How far part `part` of window w reached when last drawn.
    PartExtent Reach(int w, std::size_t part) const {
        return Comp.Extents().Of(static_cast<std::size_t>(w), part,
                                 Model.WindowList.at(static_cast<std::size_t>(w)).Parts.at(part));
    }

    CompositorTest() {
        Model.Backdrop = std::make_unique<Bitmap>(SceneWidth, SceneHeight, BackdropPixel);
    }

    // A picture of one pixel value; bmp-like pictures are see-through with clFuchsia.
    int AddPicture(int w, int h, Pixel fill, bool transparent) {
        SkinFile entry;
        entry.Bitmap = std::make_unique<Bitmap>(w, h, fill);
        entry.Bitmap->Transparent = transparent;
        entry.Bitmap->TransparentColor = clFuchsia;
        entry.Bounds = Rect{0, 0, w, h};
        Model.SkinFiles.push_back(std::move(entry));
        return static_cast<int>(Model.SkinFiles.size()) - 1;
    }

    Bitmap& PictureOf(int index) { return *Model.SkinFiles[index].Bitmap; }

    // A 32 by 8 chip, black but for the pixels set later.
    int AddChip() {
        Model.ColorChipIndex = AddPicture(32, 8, 0, true);
        return Model.ColorChipIndex;
    }

    // Appended at the back of the stacking order.
    int AddWindow(int left, int top, int w, int h, std::vector<Data> parts, bool visible = true) {
        vWindow win;
        win.Name = "w" + std::to_string(Model.WindowList.size());
        win.Parts = std::move(parts);
        win.Left = left;
        win.Top = top;
        win.Width = w;
        win.Height = h;
        win.Visible = visible;
        Model.WindowList.push_back(std::move(win));
        auto bitmap = std::make_unique<Bitmap>(w, h, Fuchsia);
        bitmap->Transparent = true;
        bitmap->TransparentColor = clFuchsia;
        Model.WindowBitmaps.push_back(std::move(bitmap));
        const auto index = static_cast<unsigned>(Model.WindowList.size() - 1);
        Model.WindowOrder.push_back(index);
        return static_cast<int>(index);
    }

    Bitmap& WindowBitmap(int window) { return *Model.WindowBitmaps[window]; }
    Pixel WindowAt(int window, int x, int y) { return WindowBitmap(window).At(x, y); }
};

// Parts written the way the definition reader leaves them.
inline Data ImagePart(int image, int x, int y, int mode = 0, int hover = NONFILE,
                      int pressed = NONFILE) {
    return Data{image, x, y, mode, hover, pressed, 0, 0};
}
inline Data FillPart(int mode, int param1, int param2, Rect r) {
    return Data{NONFILE, r.Left, r.Top, mode, param1, param2, r.Right, r.Bottom};
}
inline Data TextPart(int mode, int x, int y, int points, int style) {
    return Data{mode == 10 ? STRING : STRING2, x, y, mode, NONFILE, NONFILE, points, style};
}
// A snapshot point that holds no picture of its own.
inline Data SnapshotPoint() { return Data{NONFILE, 0, 0, 0, NONFILE, BUFFEREXPORT, 0, 0}; }

// Every pixel of b equals value; names the first that does not.
inline testing::AssertionResult AllPixelsAre(const Bitmap& b, Pixel value) {
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.At(x, y) != value) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is 0x" << std::hex << b.At(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace quillon::test
