#include "scene/TextRenderer.h"

#include "platform/Draw.h"

namespace quillon {

void TextRenderer::DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x, int y,
                                  const AnsiString& face, int pixelHeight, const AnsiString& text,
                                  Color color) {
    // Glyph pixels have exactly the text colour, so its complement marks the rest.
    const Pixel key = ColorToPixel(~color & 0xFFFFFF);
    Bitmap scratch(layer.Width(), layer.Height(), key);
    DrawText(scratch, x, y, face, pixelHeight, text, color);
    DrawKeyed(layer, &marks, 0, 0, scratch, key, TagSource{nullptr, mark});
}

}  // namespace quillon
