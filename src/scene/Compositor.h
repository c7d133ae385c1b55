#pragma once
// Renders windows from their parts into their kept bitmaps and puts them on the scene.
#include <string>

#include "definition/SkinModel.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"

namespace quillon {

// What the compositor needs from the window that shows the scene.
class CompositorHost {
public:
    virtual ~CompositorHost() = default;
    // The mascot option: mode 4 parts and text parts are drawn only while it is on.
    virtual bool MascotOn() const = 0;
    virtual void ShowMessage(const AnsiString& text) = 0;
    // The rectangle of the scene that changed and must be shown again.
    virtual void SceneChanged(const Rect& area) = 0;
    // The progress bar of a full redraw.
    virtual void ProgressStart(int maximum) = 0;
    virtual void ProgressStep() = 0;
    virtual void ProgressEnd() = 0;
};

// Draws the text of text parts. Every glyph pixel gets exactly the colour given and no
// other pixel is touched (no antialiasing).
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Vertical logical resolution of the text layer.
    virtual int Dpi() const = 0;
    // face and text are CP932; pixelHeight is the character height in pixels; (x, y) is the
    // top-left corner of the text cell.
    virtual void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                          const AnsiString& text, Color color) = 0;
};

// MulDiv: a * b / c rounded half away from zero, in 64 bits; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Part states.
constexpr int StateNormal = 0;
constexpr int StateHover = 1;
constexpr int StatePressed = 2;
constexpr int AllParts = -2;

class Compositor {
public:
    // scene: the bitmap the window shows; layer: the layer of modes 1 to 3, which keeps its
    // size and content between calls.
    Compositor(SkinModel& model, Bitmap& scene, Bitmap& layer, CompositorHost& host,
               TextRenderer& text);

    void DrawWindow(int window, int part, bool rebuild, int state);
    void RedrawAllWindows();

private:
    SkinModel& model_;
    Bitmap& scene_;
    Bitmap& layer_;
    CompositorHost& host_;
    TextRenderer& text_;
};

}  // namespace quillon
