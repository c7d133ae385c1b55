#pragma once
// Text of text parts, drawn with FreeType in two levels: monochrome hinted glyphs at
// whole-pixel advances, so that every pixel under a text is either left as it was or
// given exactly the text colour. The window, the command line and the browser draw with
// it, so their pixels are the same.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "definition/Model.h"
#include "scene/Compositor.h"
#include "text/FontLibrary.h"

struct FT_FaceRec_;

namespace quillon {

class MonoTextRenderer : public TextRenderer {
public:
    // dpi: the vertical logical resolution that sizes in points are taken at.
    explicit MonoTextRenderer(FontLibrary fonts = FontLibrary::System(), int dpi = DefaultDpi);
    // Opens its fonts with openFonts when a text first needs them: a run that draws no text
    // opens no font file.
    explicit MonoTextRenderer(std::function<FontLibrary()> openFonts, int dpi = DefaultDpi);

    // Draws with other fonts from now on.
    void SetFonts(FontLibrary fonts);

    // The glyphs the texts of these styles are drawn with, by font file: the first font of
    // each face, whose cell every text of the face takes, and the glyph of every character
    // in the font that draws it. Fonts holding only these draw the texts just as the whole
    // fonts do.
    using FontGlyphs = std::map<std::string, std::set<unsigned>>;
    FontGlyphs GlyphsOf(const std::vector<StrFontData>& styles);

    int Dpi() const override { return dpi_; }
    void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                  const AnsiString& text, Color color) override;
    void DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x, int y,
                        const AnsiString& face, int pixelHeight, const AnsiString& text,
                        Color color) override;

    // The em in pixels that DrawText uses for a height as it takes it: the character
    // height when positive; minus the cell height (ascent and descent) when negative, met
    // by the largest em whose cell fits; the default size of 9 points at 0.
    int EmPixels(const AnsiString& face, int pixelHeight);
    // The cell of a face at a height: ascent and descent in whole pixels.
    int CellHeight(const AnsiString& face, int pixelHeight);
    // How far the text advances: the sum of its glyphs' whole-pixel advances.
    int TextWidth(const AnsiString& face, int pixelHeight, const AnsiString& text);
    // The family a face is drawn with (its first glyphs'); empty when no font is held.
    std::string FamilyOf(const AnsiString& face);

    static constexpr int DefaultDpi = 96;
    // Larger heights are not drawn: a glyph that size costs much and shows little.
    static constexpr int MaxPixelHeight = 1024;

private:
    // The glyph pixels of one text, as runs along rows, relative to the cell's corner.
    struct Ink {
        struct Run {
            int Y, Left, Right;
        };
        std::vector<Run> Runs;
        std::int64_t Advance = 0;
    };
    // A face as text parts ask for it: its fonts, best first, and its size.
    struct Face {
        std::vector<FT_FaceRec_*> Fonts;
        int Em = 0;
        int Ascent = 0;
        int Descent = 0;
    };
    const Face& FaceOf(const AnsiString& face, int pixelHeight);
    // Sets the font to em pixels; false when it cannot be.
    bool Size(FT_FaceRec_* font, int em);
    // Ascent and descent of the first font at em pixels.
    std::pair<int, int> Cell(const std::vector<FT_FaceRec_*>& fonts, int em);
    // Lays the text out and gathers its glyph pixels that fall within clip (cell
    // coordinates: left, top, right, bottom).
    Ink Rasterize(const Face& face, const AnsiString& text, const std::int64_t clip[4]);
    void Fill(Bitmap& layer, int x, int y, const Ink& ink, Color color);

    FontLibrary fonts_;
    // The fonts still to be opened, if any, in place of fonts_.
    std::function<FontLibrary()> openFonts_;
    int dpi_;
    // Faces and laid-out texts are kept: the same few texts are drawn at every redraw.
    // Which pixels a glyph covers does not depend on its colour without antialiasing.
    std::map<std::pair<AnsiString, int>, Face> faces_;
    std::map<std::tuple<AnsiString, int, AnsiString>, Ink> inks_;
    // Runs kept, so that the cache of a long session stays small.
    std::size_t keptRuns_ = 0;
    // While DrawTextMarked runs: the plane to mark the written pixels in, and the mark.
    SourcePlane* marks_ = nullptr;
    SourceTag mark_ = NoSource;
};

}  // namespace quillon
