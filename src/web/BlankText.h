#pragma once
// TEMPORARY: text parts draw nothing in the page until the core has its own text renderer;
// then the page uses that one and this file goes.
#include "scene/Compositor.h"

namespace quillon {

class BlankText : public TextRenderer {
public:
    int Dpi() const override { return 96; }
    void DrawText(Bitmap&, int, int, const AnsiString&, int, const AnsiString&, Color) override {}
};

}  // namespace quillon
