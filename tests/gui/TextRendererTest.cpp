// The Qt text renderer: exact colours, no antialiasing, the text cell at (x, y), and the
// Windows faces of skins found among the installed fonts.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <climits>

#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "text/FontSubstitution.h"
#include "text/QtTextRenderer.h"

namespace quillon {
namespace {

constexpr Color TextColor = 0x6432C8;  // red 200, green 50, blue 100
constexpr Pixel Key = ColorToPixel(~TextColor & 0xFFFFFF);

// Where the glyphs landed, and whether anything other than the key and the colour did.
struct Ink {
    int Count = 0;
    int Others = 0;
    Rect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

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
        Bitmap layer(160, 30, Key);
        renderer.DrawText(layer, X, Y, Utf8ToCp932(c.FaceUtf8), Height, Utf8ToCp932(c.TextUtf8),
                          TextColor);
        const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 20);
        // The text cell starts at (X, Y): glyphs begin at or a little after it.
        EXPECT_GE(ink.Box.Top, Y);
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
    EXPECT_EQ(renderer.Dpi(), 96);
}

TEST(TextRendererTest, TextThatCannotBeDrawnLeavesTheLayer) {
    QtTextRenderer renderer;
    struct Case {
        const char* Name;
        int X, Y, PixelHeight;
        const char* Text;
    };
    const Case cases[] = {
        {"zero height", 0, 0, 0, "Chat"},
        {"negative height", 0, 0, -12, "Chat"},
        {"huge height", 0, 0, 1'000'000, "Chat"},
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
    Bitmap empty;
    renderer.DrawText(empty, 0, 0, "", 12, "Chat", TextColor);
    EXPECT_TRUE(empty.Empty());
}

TEST(TextRendererTest, TextIsCutAtTheLayerEdges) {
    QtTextRenderer renderer;
    Bitmap layer(20, 8, Key);
    renderer.DrawText(layer, -6, -5, Utf8ToCp932("ＭＳＰゴシック"), 16, Utf8ToCp932("チャットChat"),
                      TextColor);
    const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
    EXPECT_EQ(ink.Others, 0);
    EXPECT_GT(ink.Count, 0);
}

TEST(FontSubstitutionTest, WindowsFacesResolveToInstalledOnes) {
    QtTextRenderer renderer;  // installs the table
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
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.Family));
    }
}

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
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_TRUE(font.styleStrategy() & QFont::NoAntialias);
    const QFontMetrics metrics(font);
    EXPECT_GE(metrics.height(), 12);
    EXPECT_LE(metrics.height(), 18);
}

}  // namespace
}  // namespace quillon
