#pragma once
// What draws the text of text parts for the compositor; the program's own renderer is in
// the text layer, above this one.
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "scene/Provenance.h"

namespace quillon {

// Draws the text of text parts. Every glyph pixel gets exactly the colour given and no
// other pixel is touched (no antialiasing).
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Vertical logical resolution of the text.
    virtual int Dpi() const = 0;
    // face and text are CP932; pixelHeight is the character height in pixels when
    // positive, minus the cell height (ascent and descent) when negative, and the default
    // size when 0; (x, y) is the top-left corner of the text cell.
    virtual void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                          const AnsiString& text, Color color) = 0;
    // Draws as DrawText does and writes mark into marks (a plane of the layer's size) at
    // every pixel written. This default draws on a scratch layer and copies the glyph
    // pixels over; a renderer that knows its pixels marks them as it writes them.
    virtual void DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x, int y,
                                const AnsiString& face, int pixelHeight, const AnsiString& text,
                                Color color);
};

// Draws no text: for a skin check, which composes no scene, and for skins without text.
class NoTextRenderer : public TextRenderer {
public:
    int Dpi() const override { return 96; }
    void DrawText(Bitmap&, int, int, const AnsiString&, int, const AnsiString&, Color) override {}
};

}  // namespace quillon
