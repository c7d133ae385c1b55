// The Qt text renderer: exact colours, no antialiasing, the text cell at (x, y), and the
// Windows faces of skins found among the installed fonts.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "ui/FontSubstitution.h"
#include "ui/QtTextRenderer.h"

namespace quillon {
namespace {

constexpr Color TextColor = 0x6432C8;  // red 200, green 50, blue 100
// The complement differs from the text colour in every bit, so key and ink can never be the same
// pixel. Here red 200, green 50, blue 100 gives the key red 55, green 205, blue 155.
constexpr Pixel Key = ColorToPixel(~TextColor & 0xFFFFFF);

// Where the glyphs landed, and whether anything other than the key and the colour did.
struct Ink {
    int Count = 0;
    int Others = 0;
    // Starts inside out so that the first ink pixel sets all four sides. With no ink it stays that
    // way, so it has a meaning only when Count is above zero.
    Rect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

// Right and Bottom are exclusive: a single ink pixel at (3, 4) gives the box {3, 4, 4, 5}. A pixel
// blended between ink and key, as antialiasing makes, is neither of the two and counts in Others.
Ink InkOf(const Bitmap& layer, Pixel key, Pixel ink) {
    Ink result;
    for (int y = 0; y < layer.Height(); ++y) {
        for (int x = 0; x < layer.Width(); ++x) {
            const Pixel p = layer.At(x, y);
            if (p == ink) {
                ++result.Count;
                result.Box =
                    Rect{std::min(result.Box.Left, x), std::min(result.Box.Top, y),
                         std::max(result.Box.Right, x + 1), std::max(result.Box.Bottom, y + 1)};
            } else if (p != key) {
                ++result.Others;
            }
        }
    }
    return result;
}

TEST(TextRendererTest, GlyphsHaveExactlyTheTextColour) {
    QtTextRenderer renderer;
    struct Case {
        const char* Name;
        const char* FaceUtf8;
        const char* TextUtf8;
    };
    const Case cases[] = {
        {"Latin text in a Latin face", "Tahoma", "Chat"},
        {"Japanese text in a Japanese face", "ＭＳＰゴシック", "チャット"},
        {"Japanese text in a Latin face", "Verdana", "チャット"},
        {"default face", "", "Chat チャット"},
    };
    constexpr int X = 5, Y = 4, Height = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh layer for each case, so ink left by one face cannot satisfy the checks of the
        // next.
        Bitmap layer(160, 30, Key);
        // The renderer takes face and text as code page 932 bytes, while the literals here are
        // UTF-8, so both are converted.
        renderer.DrawText(layer, X, Y, Utf8ToCp932(c.FaceUtf8), Height, Utf8ToCp932(c.TextUtf8),
                          TextColor);
        const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 20);
        // The text cell starts at (X, Y): glyphs begin at or a little after it.
        EXPECT_GE(ink.Box.Top, Y);
        // The bounds leave room for differences between faces: with Y = 4 and Height = 12 the
        // first ink row may be 4 to 10, and with X = 5 the first ink column 4 to 8. One pixel to
        // the left is allowed for glyphs that overhang their origin.
        EXPECT_LE(ink.Box.Top, Y + Height / 2);
        EXPECT_GE(ink.Box.Left, X - 1);
        EXPECT_LE(ink.Box.Left, X + 3);
        // About 12 pixels: capitals and kana stand between 7 and 14 pixels tall.
        EXPECT_GE(ink.Box.Height(), 7);
        EXPECT_LE(ink.Box.Height(), 14);
    }
}

TEST(TextRendererTest, BlackAndWhiteTextOnTheirComplements) {
    QtTextRenderer renderer;
    // The two ends of the range: black is drawn on white and white on black, so each channel of
    // text and key is as far apart as it can be.
    for (const Color color : {Color{0x000000}, Color{0xFFFFFF}}) {
        SCOPED_TRACE(color);
        const Pixel key = ColorToPixel(~color & 0xFFFFFF);
        Bitmap layer(80, 24, key);
        renderer.DrawText(layer, 0, 0, "", 12, Utf8ToCp932("チャット"), color);
        const Ink ink = InkOf(layer, key, ColorToPixel(color));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 20);
    }
}

TEST(TextRendererTest, OffscreenDisplayHas96Dpi) {
    QtTextRenderer renderer;
    // Point sizes turn into pixels through this value: 9 points are 9 * 96 / 72 = 12 pixels. The
    // tests of the default size depend on it.
    EXPECT_EQ(renderer.Dpi(), 96);
}

TEST(TextRendererTest, TextThatCannotBeDrawnLeavesTheLayer) {
    QtTextRenderer renderer;
    struct Case {
        const char* Name;
        int X, Y, PixelHeight;
        const char* Text;
    };
    // The extreme positions would overflow an int as soon as a text width or height is added to
    // INT_MAX, so the renderer has to reject them without such a sum. The last case starts at x =
    // 52 on a layer 40 wide, one text height beyond the edge.
    const Case cases[] = {
        {"huge height", 0, 0, 1'000'000, "Chat"},
        {"huge cell height", 0, 0, -1'000'000, "Chat"},
        {"empty text", 0, 0, 12, ""},
        {"far right", INT_MAX, 0, 12, "Chat"},
        {"far below", 0, INT_MAX, 12, "Chat"},
        {"far left", INT_MIN, 0, 12, "Chat"},
        {"far above", 0, INT_MIN, 12, "Chat"},
        {"just past the right edge", 40 + 12, 0, 12, "Chat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap layer(40, 20, Key);
        renderer.DrawText(layer, c.X, c.Y, "", c.PixelHeight, c.Text, TextColor);
        EXPECT_EQ(InkOf(layer, Key, ColorToPixel(TextColor)).Count, 0);
    }
    // A bitmap without pixels must be accepted and must not be given a size by the drawing.
    Bitmap empty;
    renderer.DrawText(empty, 0, 0, "", 12, "Chat", TextColor);
    EXPECT_TRUE(empty.Empty());
}

TEST(TextRendererTest, TextIsCutAtTheLayerEdges) {
    QtTextRenderer renderer;
    Bitmap layer(20, 8, Key);
    // The text cell runs over all four edges: it starts at (-6, -5), is 16 pixels high on a layer
    // of 8 rows, and the word is far wider than 20 pixels. What lies inside must still be drawn in
    // the exact colour.
    renderer.DrawText(layer, -6, -5, Utf8ToCp932("ＭＳＰゴシック"), 16, Utf8ToCp932("チャットChat"),
                      TextColor);
    const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
    EXPECT_EQ(ink.Others, 0);
    EXPECT_GT(ink.Count, 0);
}

TEST(FontSubstitutionTest, WindowsFacesResolveToInstalledOnes) {
    QtTextRenderer renderer;  // installs the table
    // The expected families are those installed on the machine that runs the test. Where the
    // Mincho fonts are absent, those faces fall back to Gothic, and this one lookup decides for
    // both the proportional and the fixed-width family.
    const bool mincho = QFontDatabase::families().contains(QStringLiteral("IPAPMincho"));
    struct Case {
        const char* FaceUtf8;
        const char* Family;
    };
    const Case cases[] = {
        {"ＭＳＰゴシック", "IPAPGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS PGothic", "IPAPGothic"},
        {"MSPGothic", "IPAPGothic"},
        {"MS UI Gothic", "IPAPGothic"},
        {"メイリオ", "IPAPGothic"},
        {"ＭＳゴシック", "IPAGothic"},
        {"MS Gothic", "IPAGothic"},
        {"ＭＳＰ明朝", mincho ? "IPAPMincho" : "IPAPGothic"},
        {"MS Mincho", mincho ? "IPAMincho" : "IPAGothic"},
        {"Tahoma", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},
        {"SegoeUI", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"},
        {"Courier New", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FaceUtf8);
        const QFont font = QtTextRenderer::TextFont(Utf8ToCp932(c.FaceUtf8), 12);
        // QFontInfo tells which font was really matched; QFont itself would only repeat the family
        // that was asked for.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.Family));
    }
}

// Reads the table directly, so it needs no renderer. The full spelling has a space after the
// second letter and the compact one has none; both must be entries, and no entry may lack
// substitutes.
TEST(FontSubstitutionTest, TableListsCompactSpellings) {
    bool full = false, compact = false;
    for (const FontSubstitute& entry : FontSubstitutionTable()) {
        full = full || entry.Face == QStringLiteral("ＭＳ Ｐゴシック");
        compact = compact || entry.Face == QStringLiteral("ＭＳＰゴシック");
        EXPECT_FALSE(entry.Substitutes.isEmpty()) << entry.Face.toStdString();
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(compact);
}

TEST(TextRendererTest, TextFontAsksForThePixelHeightWithoutAntialiasing) {
    const QFont font = QtTextRenderer::TextFont("", 12);
    // The pixel size is the em, not the line height. Ascent and descent together usually take more
    // than the em, so the height may reach 18, one and a half times the size.
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_TRUE(font.styleStrategy() & QFont::NoAntialias);
    const QFontMetrics metrics(font);
    EXPECT_GE(metrics.height(), 12);
    EXPECT_LE(metrics.height(), 18);
}

// The columns of the layer that hold ink, as runs of blank columns between them.
std::vector<int> BlankGapsBetweenInk(const Bitmap& layer, Pixel key) {
    // Flattens the layer to one flag per column: a column counts as blank only if no row has ink
    // in it, so letters that touch or overlap sideways form one run.
    std::vector<bool> inked(static_cast<std::size_t>(layer.Width()), false);
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x)
            if (layer.At(x, y) != key) inked[static_cast<std::size_t>(x)] = true;
    std::vector<int> gaps;
    // Below zero until the first ink, then the length of the current blank run. Blank columns
    // before the first letter are thus never counted, and those after the last are never stored.
    // For columns ..X..XX.X... the result is 2, 1.
    int blank = -1;  // no ink met yet
    for (const bool ink : inked) {
        if (ink) {
            if (blank > 0) gaps.push_back(blank);
            blank = 0;
        } else if (blank >= 0) {
            ++blank;
        }
    }
    return gaps;
}

TEST(TextRendererTest, SmallLatinWordsAreEvenlySpaced) {
    QtTextRenderer renderer;
    // 9 points at 96 dpi: the chat text of the sample skin.
    struct Case {
        const char* Word;
        std::size_t Gaps;
    };
    // One gap fewer than the word has letters: five letters give four, six give five. This holds
    // only while each letter is a single run of inked columns.
    const Case cases[] = {{"Hello", 4}, {"Coming", 5}};
    for (const char* face : {"Tahoma", "ＭＳ Ｐゴシック"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << face << ": " << c.Word);
            Bitmap layer(80, 20, Key);
            renderer.DrawText(layer, 2, 2, Utf8ToCp932(face), 12, c.Word, TextColor);
            const std::vector<int> gaps = BlankGapsBetweenInk(layer, Key);
            // Must stop the test on failure: with no gaps, minmax_element returns the end iterator
            // twice, and reading through it is undefined.
            ASSERT_EQ(gaps.size(), c.Gaps);
            // Unhinted advances, rounded glyph by glyph, gave "Hell o" and "Com ing":
            // gaps of one and of three pixels in one word.
            const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
            // Gaps of one and two pixels pass, since letter shapes differ; one and three do not.
            EXPECT_LE(*widest - *narrowest, 1);
        }
    }
}

TEST(TextRendererTest, GlyphsSitAtWholePixelAdvances) {
    QtTextRenderer renderer;
    const QString word = QStringLiteral("Status: Hello, Coming!");
    for (const char* face : {"Tahoma", "Times New Roman", "ＭＳ Ｐゴシック"}) {
        SCOPED_TRACE(face);
        const QFont font = QtTextRenderer::TextFont(Utf8ToCp932(face), 12);
        // The floating-point metrics are needed here: the integer ones would round a fractional
        // advance and hide what the loop below checks.
        const QFontMetricsF metrics(font);
        // The whole word, and the word glyph by glyph at the sum of whole advances.
        Bitmap whole(200, 24, Key);
        // The word is plain ASCII, which has the same bytes in UTF-8 and in code page 932, so it
        // is passed without conversion.
        renderer.DrawText(whole, 3, 4, Utf8ToCp932(face), 12, word.toStdString(), TextColor);
        Bitmap single(200, 24, Key);
        int x = 3;
        for (const QChar c : word) {
            const qreal advance = metrics.horizontalAdvance(c);
            EXPECT_EQ(advance, std::round(advance)) << QString(c).toStdString();
            renderer.DrawText(single, x, 4, Utf8ToCp932(face), 12, QString(c).toStdString(),
                              TextColor);
            // Starts at 3 like the whole word and moves on by each advance, so glyph n sits at 3
            // plus the sum of the advances before it. Kerning or fractions carried along the whole
            // word would move a glyph and show as different pixels.
            x += static_cast<int>(std::lround(advance));
        }
        int different = 0;
        for (int py = 0; py < whole.Height(); ++py)
            for (int px = 0; px < whole.Width(); ++px)
                different += whole.At(px, py) != single.At(px, py);
        EXPECT_EQ(different, 0);
        // Two blank layers would also be equal, so the ink count proves that something was
        // compared.
        EXPECT_GT(InkOf(whole, Key, ColorToPixel(TextColor)).Count, 50);
    }
}

// What Qt paints for the text, straight into a bitmap filled with the key.
Bitmap PaintedByQt(int width, int height, int x, int y, const QFont& font, const QString& text,
                   Color color) {
    const Pixel key = ColorToPixel(~color & 0xFFFFFF);
    Bitmap layer(width, height, key);
    // The image has no memory of its own: Qt paints straight into the bitmap, which must outlive
    // it. The stride of width * 4 requires rows of four-byte pixels without padding.
    QImage image(reinterpret_cast<uchar*>(layer.Bits()), width, height, width * 4,
                 QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished painting before the pixels
        // are read.
        QPainter painter(&image);
        // A Color holds red in its low byte: 0x6432C8 becomes red 200, green 50, blue 100.
        painter.setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        QtTextRenderer::PaintText(painter, QPoint(x, y), font, text);
    }
    Pixel* bits = layer.Bits();
    // RGB32 pixels that Qt paints carry 0xFF in the top byte, while the key and the text pixels
    // have 0 there. Without this mask the same colours would compare as different.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) bits[i] &= 0xFFFFFF;
    return layer;
}

TEST(TextRendererTest, KeptTextDrawsTheSamePixelsAsQtPaintsAtAnyPlaceAndColour) {
    // One renderer for all cases, and their order matters: the repeats of a text follow its first
    // drawing, so they can be served from what was kept. A new renderer for each case would never
    // test that.
    QtTextRenderer renderer;
    struct Case {
        const char* FaceUtf8;
        const char* TextUtf8;
        int PixelHeight, X, Y;
        Color TextColor;
    };
    const Case cases[] = {
        {"Tahoma", "Hello!", 12, 4, 3, 0x6432C8},
        {"Tahoma", "Hello!", 12, 4, 3, 0xFFFFFF},     // kept: another colour
        {"Tahoma", "Hello!", 12, -7, -4, 0x000000},   // kept: cut at the top and left
        {"Tahoma", "Hello!", 12, 30, 10, 0x00FF00},   // kept: cut at the right and bottom
        {"ＭＳ Ｐゴシック", "チャットChat", 16, 2, 1, 0x123456},
        {"ＭＳ Ｐゴシック", "チャットChat", 16, 2, 1, 0x654321},
        {"", "Status ステータス", 0, 1, 2, 0x0000FF},
        {"Verdana", "Cell", -15, 5, 0, 0xFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FaceUtf8 << " " << c.TextUtf8 << " at " << c.X
                                        << ", " << c.Y << " colour " << std::hex << c.TextColor);
        const Pixel key = ColorToPixel(~c.TextColor & 0xFFFFFF);
        // Small enough for the cases at (-7, -4) and (30, 10) to be cut at its edges, yet enough
        // of the word stays visible for the ink check.
        Bitmap layer(60, 20, key);
        renderer.DrawText(layer, c.X, c.Y, Utf8ToCp932(c.FaceUtf8), c.PixelHeight,
                          Utf8ToCp932(c.TextUtf8), c.TextColor);
        // TextFont wants the em in pixels, while a case may give 0 for the default or a negative
        // cell height, so EmPixels converts first: 0 becomes 12 and 12 stays 12.
        const QFont font = QtTextRenderer::TextFont(
            Utf8ToCp932(c.FaceUtf8), renderer.EmPixels(Utf8ToCp932(c.FaceUtf8), c.PixelHeight));
        const Bitmap expected = PaintedByQt(60, 20, c.X, c.Y, font,
                                            QString::fromUtf8(c.TextUtf8), c.TextColor);
        int different = 0;
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x) different += layer.At(x, y) != expected.At(x, y);
        EXPECT_EQ(different, 0);
        EXPECT_GT(InkOf(layer, key, ColorToPixel(c.TextColor)).Count, 10);
    }
}

TEST(TextRendererTest, SizesFollowTheFontRequest) {
    QtTextRenderer renderer;
    // Three kinds of height request are told apart by sign: zero is the default size, a positive
    // number is the em itself, and a negative one is the cell that ascent and descent must fit
    // into.
    for (const char* face : {"", "Tahoma", "ＭＳ Ｐゴシック"}) {
        SCOPED_TRACE(face);
        const AnsiString cp932 = Utf8ToCp932(face);
        // The default size is 9 points: 12 pixels at 96 dpi.
        EXPECT_EQ(renderer.EmPixels(cp932, 0), 12);
        EXPECT_EQ(renderer.EmPixels(cp932, 17), 17);
        // A cell height: the largest em whose ascent and descent fit in it.
        for (const int cell : {8, 12, 16, 24, 40}) {
            SCOPED_TRACE(cell);
            const int em = renderer.EmPixels(cp932, -cell);
            // Stops before a font is requested with a size of zero or less.
            ASSERT_GE(em, 1);
            EXPECT_LT(em, cell);
            const QFontMetrics fits(QtTextRenderer::TextFont(cp932, em));
            const QFontMetrics larger(QtTextRenderer::TextFont(cp932, em + 1));
            EXPECT_LE(fits.ascent() + fits.descent(), cell);
            // One size larger no longer fits, which together with the line above makes em the
            // largest that does. Checking only that it fits would also accept an em of 1 for every
            // cell.
            EXPECT_GT(larger.ascent() + larger.descent(), cell);
        }
        // The result has a floor of one pixel, so even the smallest cell yields a size that a font
        // can have.
        EXPECT_EQ(renderer.EmPixels(cp932, -1), 1);
        // The default size draws as 12 pixels do; a cell height draws smaller than the
        // same character height.
        Bitmap byDefault(80, 24, Key), twelve(80, 24, Key), cell(80, 24, Key);
        renderer.DrawText(byDefault, 2, 2, cp932, 0, "Chat", TextColor);
        renderer.DrawText(twelve, 2, 2, cp932, 12, "Chat", TextColor);
        renderer.DrawText(cell, 2, 2, cp932, -12, "Chat", TextColor);
        const Ink d = InkOf(byDefault, Key, ColorToPixel(TextColor));
        const Ink t = InkOf(twelve, Key, ColorToPixel(TextColor));
        const Ink c = InkOf(cell, Key, ColorToPixel(TextColor));
        EXPECT_GT(d.Count, 20);
        // Equal ink counts and equal right edges stand in for a comparison of every pixel.
        EXPECT_EQ(d.Count, t.Count);
        EXPECT_EQ(d.Box.Right, t.Box.Right);
        EXPECT_GT(c.Count, 10);
        // All three start at x = 2, so an earlier right edge means narrower text: a cell of 12 has
        // to hold the descent as well, which leaves an em below 12.
        EXPECT_LT(c.Box.Right, t.Box.Right);
    }
}

}  // namespace
}  // namespace quillon
