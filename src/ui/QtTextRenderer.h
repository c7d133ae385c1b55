#pragma once
// Text of text parts, laid out by Qt and drawn straight into window bitmaps.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "scene/Compositor.h"

class QPainter;

namespace quillon {

class QtTextRenderer : public TextRenderer {
public:
    // Installs the font substitutions; needs the application object.
    QtTextRenderer();

    int Dpi() const override;
    void DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                  const AnsiString& text, Color color) override;
    void DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x, int y,
                        const AnsiString& face, int pixelHeight, const AnsiString& text,
                        Color color) override;

    // The font a text part gets: the face (CP932; empty for the default interface font),
    // pixelHeight pixels to the em, drawn without antialiasing and fully hinted, so that
    // glyphs sit at whole-pixel advances as bitmap-font text does.
    static QFont TextFont(const AnsiString& face, int pixelHeight);
    // The em in pixels that DrawText uses for a height given as DrawText takes it: the
    // character height when positive; minus the cell height (ascent and descent) when
    // negative, met by the largest em whose cell fits; the default size of 9 points at 0.
    int EmPixels(const AnsiString& face, int pixelHeight);
    // Paints text in font with the top-left corner of its cell at origin, as DrawText
    // lays it out.
    static void PaintText(QPainter& painter, QPoint origin, const QFont& font,
                          const QString& text);

    // Larger heights are not drawn: a glyph that size costs much and shows little.
    static constexpr int MaxPixelHeight = 1024;

private:
    // The glyph pixels of one text, as runs along rows, relative to the cell's corner.
    struct Ink {
        struct Run {
            int Y, Left, Right;
        };
        std::vector<Run> Runs;
    };
    struct Face {
        QFont Font;
        int Em = 0;
        int Ascent = 0;
        int Height = 0;
    };
    // The font for a height as DrawText takes it.
    const Face& FaceOf(const AnsiString& face, int pixelHeight);
    // The glyph pixels of text within area (cell coordinates).
    static Ink Rasterize(const Face& face, const QString& text, QRect area);
    void Fill(Bitmap& layer, int x, int y, const Ink& ink, Color color);

    // Fonts and laid-out texts are kept: the same few texts are drawn at every redraw.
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
