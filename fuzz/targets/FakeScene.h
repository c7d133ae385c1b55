#pragma once
// A compositor host and text renderer for the harnesses: they check what the compositor
// reports instead of showing it.
#include <cstdlib>

#include "platform/Draw.h"
#include "scene/Compositor.h"
#include "scene/SceneMath.h"

namespace quillon::fuzz {

class CheckingHost : public CompositorHost {
public:
    CheckingHost(const Bitmap& scene, bool mascot) : scene_(scene), mascot_(mascot) {}
    ~CheckingHost() override {
        if (open_ != 0) std::abort();
    }

    bool MascotOn() const override { return mascot_; }
    // Only a part of a window can have a mode no drawing knows.
    void UnknownMode(int window, int part) override {
        if (window < 0 || part < 0) std::abort();
        ++Messages;
    }
    // A changed area is always inside the scene and never empty.
    void SceneChanged(const Rect& area) override {
        if (area.Empty() || area.Left < 0 || area.Top < 0 || area.Right > scene_.Width() ||
            area.Bottom > scene_.Height()) {
            std::abort();
        }
    }
    void ProgressStart(int maximum) override {
        if (maximum < 0 || open_ != 0) std::abort();
        ++open_;
        steps_ = maximum;
    }
    void ProgressStep() override {
        if (open_ != 1 || --steps_ < 0) std::abort();
    }
    void ProgressEnd() override {
        if (open_ != 1) std::abort();
        --open_;
    }

    int Messages = 0;

private:
    const Bitmap& scene_;
    bool mascot_;
    int open_ = 0;
    int steps_ = 0;
};

// Paints a square of the text colour, as large as the pixel height asks, where the text
// would start: drawing outside the layer must be clipped by the primitives.
class SquareText : public TextRenderer {
public:
    int Dpi() const override { return 96; }
    void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                  const AnsiString& text, Color color) override {
        if (text.empty()) std::abort();
        (void)face;
        FillRect(layer, Rect{x, y, SaturatingAdd(x, pixelHeight), SaturatingAdd(y, pixelHeight)},
                 ColorToPixel(color));
    }
};

}  // namespace quillon::fuzz
