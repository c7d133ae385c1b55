#pragma once
// Text of text parts, drawn by Qt straight into the compositor's text layer.
#include <QFont>

#include "scene/Compositor.h"

namespace quillon {

class QtTextRenderer : public TextRenderer {
public:
    // Installs the font substitutions; needs the application object.
    QtTextRenderer();

    int Dpi() const override;
    void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                  const AnsiString& text, Color color) override;

    // The font a text part gets: the face (CP932; empty for the default interface font),
    // pixelHeight pixels to the em, drawn without antialiasing.
    static QFont TextFont(const AnsiString& face, int pixelHeight);

    // Larger heights are not drawn: a glyph that size costs much and shows little.
    static constexpr int MaxPixelHeight = 1024;
};

}  // namespace quillon
