// The core's text renderer: two-level glyphs in exactly the text colour, whole-pixel
// advances, the sizes of the designed font request, the designed faces' substitutes, and
// text cut at the bitmap's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../scene/CompositorFixture.h"
#include "TestSupport.h"
#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "text/FontSubstitution.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

// Draws short strings into small bitmaps filled with one known colour, then reads the pixels back
// to judge where the glyphs fell and in which colour. Text and face names go to the renderer as
// CP932 bytes, so UTF-8 literals pass through Cp first. InkOf counts and boxes the glyph pixels,
// and many tests compare two drawings pixel by pixel instead. The last test runs the same renderer
// through the compositor. Checks that some ink exists stand beside the comparisons, because two
// blank bitmaps would also agree.
constexpr Color TextColor = 0x6432C8;  // red 200, green 50, blue 100
// The complement differs from the text colour in every channel, so a blended edge pixel would
// equal neither of the two. The mask clears the top byte, which the complement would otherwise
// set.
constexpr Pixel Key = ColorToPixel(~TextColor & 0xFFFFFF);

// Where the glyphs landed, and whether anything other than the key and the colour did.
struct Ink {
    int Count = 0;
    int Others = 0;
    // Starts inverted so that the first ink pixel sets all four edges. Without ink it stays
    // inverted and describes no area, so Count has to be looked at first.
    Rect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

Ink InkOf(const Bitmap& layer, Pixel key, Pixel ink) {
    Ink result;
    for (int y = 0; y < layer.Height(); ++y) {
        for (int x = 0; x < layer.Width(); ++x) {
            const Pixel p = layer.At(x, y);
            if (p == ink) {
                ++result.Count;
                // Right and Bottom are exclusive, hence the + 1: a single pixel at (5, 4) gives
                // the box 5, 4, 6, 5 with a height of 1.
                result.Box =
                    Rect{std::min(result.Box.Left, x), std::min(result.Box.Top, y),
                         std::max(result.Box.Right, x + 1), std::max(result.Box.Bottom, y + 1)};
            } else if (p != key) {
                // Neither background nor text colour: a smoothed glyph edge would be counted here.
                ++result.Others;
            }
        }
    }
    return result;
}

AnsiString Cp(const char* utf8) { return Utf8ToCp932(utf8); }

TEST(MonoTextRenderer, GlyphsHaveExactlyTheTextColourAtTheCell) {
    MonoTextRenderer renderer;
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
        {"a face nobody has", "No Such Face", "Chat"},
        {"half-width katakana", "ＭＳ Ｐゴシック", "ﾓｰﾄﾞ"},
    };
    constexpr int X = 5, Y = 4, Height = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh layer for each case, as ink left from the case before would add to the count and
        // widen the box.
        Bitmap layer(160, 30, Key);
        renderer.DrawText(layer, X, Y, Cp(c.FaceUtf8), Height, Cp(c.TextUtf8), TextColor);
        const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 20);
        // The text cell starts at (X, Y): glyphs begin at or a little after it.
        EXPECT_GE(ink.Box.Top, Y);
        // With Y = 4 and Height = 12 the first ink row must lie between 4 and 10. The slack is for
        // the blank rows a font leaves above its glyphs.
        EXPECT_LE(ink.Box.Top, Y + Height / 2);
        EXPECT_GE(ink.Box.Left, X);
        EXPECT_LE(ink.Box.Left, X + 3);
        // About 12 pixels: capitals and kana stand between 7 and 14 pixels tall.
        EXPECT_GE(ink.Box.Height(), 7);
        EXPECT_LE(ink.Box.Height(), 14);
    }
}

TEST(MonoTextRenderer, TheDesignedFacesAndTheirSubstitutes) {
    MonoTextRenderer renderer;
    // A family that resolves to its own name is available here. Without the Mincho fonts the two
    // Mincho rows below expect the Gothic substitutes, so the test passes on either kind of
    // system.
    const bool mincho = renderer.FamilyOf(Cp("IPAPMincho")) == "IPAPMincho";
    struct Case {
        const char* FaceUtf8;
        const char* Family;
    };
    // The rows cover spellings with and without blanks, full-width and ASCII names and another
    // letter case. An empty face and one without a close match both end at DejaVu Sans.
    const Case cases[] = {
        {"ＭＳＰゴシック", "IPAPGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS PGothic", "IPAPGothic"},
        {"MSPGothic", "IPAPGothic"},
        {"ms pgothic", "IPAPGothic"},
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
        {"IPAGothic", "IPAGothic"},
        {"", "DejaVu Sans"},
        {"Wingdings", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FaceUtf8);
        EXPECT_EQ(renderer.FamilyOf(Cp(c.FaceUtf8)), c.Family);
    }
    // Every face written with blanks is listed without them too.
    bool full = false, compact = false;
    // The table's names are compared with the UTF-8 literals directly, without Cp, unlike the
    // names handed to the renderer.
    for (const FontSubstitute& entry : FontSubstitutionTable()) {
        full = full || entry.Face == "ＭＳ Ｐゴシック";
        compact = compact || entry.Face == "ＭＳＰゴシック";
        EXPECT_FALSE(entry.Substitutes.empty()) << entry.Face;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(compact);
}

TEST(MonoTextRenderer, SizesFollowTheFontRequest) {
    MonoTextRenderer renderer;
    for (const char* face : {"", "Tahoma", "ＭＳ Ｐゴシック"}) {
        SCOPED_TRACE(face);
        const AnsiString cp932 = Cp(face);
        // 0 is the default size of 9 points: 12 pixels at 96 dpi.
        EXPECT_EQ(renderer.EmPixels(cp932, 0), 12);
        EXPECT_EQ(renderer.EmPixels(cp932, 17), 17);
        // Below 0, a cell height: the largest em whose ascent and descent fit in it.
        for (const int cell : {8, 12, 16, 24, 40}) {
            SCOPED_TRACE(cell);
            const int em = renderer.EmPixels(cp932, -cell);
            // Stops here on an em below 1, since the cell heights asked for next would then mean
            // nothing.
            ASSERT_GE(em, 1);
            EXPECT_LE(em, cell);
            EXPECT_LE(renderer.CellHeight(cp932, em), cell);
            // One size more must overflow the cell, which proves that em is the largest that fits
            // and not merely one that does. For the Japanese face a cell of 15 gives em 15, so em
            // 16 has to stand taller than 15.
            EXPECT_GT(renderer.CellHeight(cp932, em + 1), cell);
        }
        // The em never drops below 1, even if the cell of a 1-pixel em is taller than the single
        // pixel asked for.
        EXPECT_EQ(renderer.EmPixels(cp932, -1), 1);
        // The default size draws as 12 pixels do; a cell height draws no larger than the
        // same character height.
        Bitmap byDefault(80, 24, Key), twelve(80, 24, Key), cell(80, 24, Key);
        renderer.DrawText(byDefault, 2, 2, cp932, 0, "Chat", TextColor);
        renderer.DrawText(twelve, 2, 2, cp932, 12, "Chat", TextColor);
        renderer.DrawText(cell, 2, 2, cp932, -12, "Chat", TextColor);
        const Ink d = InkOf(byDefault, Key, ColorToPixel(TextColor));
        const Ink t = InkOf(twelve, Key, ColorToPixel(TextColor));
        const Ink c = InkOf(cell, Key, ColorToPixel(TextColor));
        EXPECT_GT(d.Count, 20);
        EXPECT_EQ(d.Count, t.Count);
        EXPECT_EQ(d.Box.Right, t.Box.Right);
        // A lower bound than for the other two, because a 12-pixel cell can lead to an em smaller
        // than 12 and so to less ink.
        EXPECT_GT(c.Count, 10);
        EXPECT_LE(c.Box.Right, t.Box.Right);
    }
    // The Latin face has room above and below its em, the Japanese one none.
    EXPECT_LT(renderer.EmPixels(Cp("Tahoma"), -15), 15);
    // Here the cell is as tall as the em, so a request by cell height and one by character height
    // give the same size.
    EXPECT_EQ(renderer.EmPixels(Cp("ＭＳ Ｐゴシック"), -15), 15);
    // Another resolution scales the default size: 9 points at 120 dpi are 15 pixels.
    MonoTextRenderer wide(FontLibrary::System(), 120);
    EXPECT_EQ(wide.Dpi(), 120);
    // Points times dpi over 72: 9 * 120 / 72 = 15, as 9 * 96 / 72 = 12 at the usual resolution.
    EXPECT_EQ(wide.EmPixels("", 0), 15);
}

// The columns of the layer that hold ink, as runs of blank columns between them.
std::vector<int> BlankGapsBetweenInk(const Bitmap& layer, Pixel key) {
    // Flattens the layer to one flag per column: a column counts as inked if any of its rows holds
    // something other than the key.
    std::vector<bool> inked(static_cast<std::size_t>(layer.Width()), false);
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x)
            if (layer.At(x, y) != key) inked[static_cast<std::size_t>(x)] = true;
    std::vector<int> gaps;
    int blank = -1;  // no ink met yet
    for (const bool ink : inked) {
        if (ink) {
            // Neighbouring ink columns leave blank at 0 and add no gap. For blank, ink, ink,
            // blank, blank, ink, blank the result is one gap of 2: the margin before the first ink
            // is never counted, and the one after the last is never pushed.
            if (blank > 0) gaps.push_back(blank);
            blank = 0;
        } else if (blank >= 0) {
            ++blank;
        }
    }
    return gaps;
}

TEST(MonoTextRenderer, SmallLatinWordsAreEvenlySpaced) {
    MonoTextRenderer renderer;
    struct Case {
        const char* Word;
        std::size_t Gaps;
    };
    // One gap fewer than the word has letters, so letters that touch, or a letter split by a blank
    // column, change the number and fail the test.
    const Case cases[] = {{"Hello", 4}, {"Coming", 5}};
    for (const char* face : {"Tahoma", "ＭＳ Ｐゴシック"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << face << ": " << c.Word);
            Bitmap layer(80, 20, Key);
            renderer.DrawText(layer, 2, 2, Cp(face), 12, c.Word, TextColor);
            const std::vector<int> gaps = BlankGapsBetweenInk(layer, Key);
            // Must stop the test on failure: with no gaps, minmax_element would return the end
            // iterator and the next line would dereference it.
            ASSERT_EQ(gaps.size(), c.Gaps);
            const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
            EXPECT_LE(*widest - *narrowest, 1);
        }
    }
}

TEST(MonoTextRenderer, GlyphsSitAtWholePixelAdvances) {
    MonoTextRenderer renderer;
    const std::string word = "Status: Hello, Coming!";
    for (const char* face : {"Tahoma", "Times New Roman", "ＭＳ Ｐゴシック"}) {
        SCOPED_TRACE(face);
        // The whole word, and the word glyph by glyph at the sum of their advances.
        Bitmap whole(200, 24, Key);
        renderer.DrawText(whole, 3, 4, Cp(face), 12, word, TextColor);
        Bitmap single(200, 24, Key);
        int x = 3;
        // The word is plain ASCII, so each byte is a whole character and can be drawn alone.
        for (const char c : word) {
            const std::string glyph(1, c);
            renderer.DrawText(single, x, 4, Cp(face), 12, glyph, TextColor);
            x += renderer.TextWidth(Cp(face), 12, glyph);
        }
        // The width of the whole must equal the sum of its glyphs' widths. Kerning, or fractions
        // of a pixel carried from glyph to glyph, would break this.
        EXPECT_EQ(x - 3, renderer.TextWidth(Cp(face), 12, word));
        int different = 0;
        for (int py = 0; py < whole.Height(); ++py)
            for (int px = 0; px < whole.Width(); ++px)
                different += whole.At(px, py) != single.At(px, py);
        EXPECT_EQ(different, 0);
        EXPECT_GT(InkOf(whole, Key, ColorToPixel(TextColor)).Count, 50);
    }
}

// A text wider than its window, and a text partly off any edge, keeps exactly the pixels
// that fall on the bitmap, the same wherever the rest went.
TEST(MonoTextRenderer, TextIsCutAtTheBitmapEdges) {
    MonoTextRenderer renderer;
    const AnsiString face = Cp("ＭＳ Ｐゴシック");
    const AnsiString text = Cp("チャットChat、ようこそ羽ペン村へ！");
    constexpr int Margin = 40;
    // The uncut reference drawing. The margin of 40 exceeds the largest negative offset among the
    // cases, and the columns and rows the cases look up stay inside its 480 by 120 pixels.
    Bitmap wide(400 + 2 * Margin, 40 + 2 * Margin, Key);
    renderer.DrawText(wide, Margin + 3, Margin + 2, face, 16, text, TextColor);
    struct Case {
        const char* Name;
        int X, Y, Width, Height;
    };
    const Case cases[] = {
        {"wider than the window", 3, 2, 60, 20},
        {"cut at the top and left", -25, -6, 60, 20},
        {"cut at the right and bottom", 30, 10, 60, 20},
        {"one row", 3, -9, 400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap layer(c.Width, c.Height, Key);
        renderer.DrawText(layer, c.X, c.Y, face, 16, text, TextColor);
        int different = 0, ink = 0;
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                // Shifts a layer pixel by the distance between the two text origins. For the case
                // at (-25, -6), layer pixel (0, 0) maps to (40 + 3 + 25, 40 + 2 + 6) = (68, 48),
                // which is 25 columns and 6 rows into the text.
                const Pixel expected = wide.At(Margin + 3 - c.X + x, Margin + 2 - c.Y + y);
                different += layer.At(x, y) != expected;
                ink += layer.At(x, y) == ColorToPixel(TextColor);
            }
        }
        EXPECT_EQ(different, 0);
        EXPECT_GT(ink, 0);
    }
}

TEST(MonoTextRenderer, TextThatCannotBeDrawnLeavesTheBitmap) {
    MonoTextRenderer renderer;
    struct Case {
        const char* Name;
        int X, Y, PixelHeight;
        std::string Text;
    };
    // INT_MIN cannot be negated in an int, and adding an advance to INT_MAX would overflow, so
    // these rows probe the renderer's arithmetic as well as its clipping. In the last row each W
    // would have to be over 400,000 pixels wide for the text to reach column 0.
    const Case cases[] = {
        {"huge height", 0, 0, 1'000'000, "Chat"},
        {"huge cell height", 0, 0, -1'000'000, "Chat"},
        {"lowest height", 0, 0, INT_MIN, "Chat"},
        {"empty text", 0, 0, 12, ""},
        {"far right", INT_MAX, 0, 12, "Chat"},
        {"far below", 0, INT_MAX, 12, "Chat"},
        {"far left", INT_MIN, 0, 12, "Chat"},
        {"far above", 0, INT_MIN, 12, "Chat"},
        {"just past the right edge", 40 + 12, 0, 12, "Chat"},
        {"far left, long and large", INT_MIN, 0, 1000, std::string(5000, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap layer(40, 20, Key);
        renderer.DrawText(layer, c.X, c.Y, "", c.PixelHeight, c.Text, TextColor);
        EXPECT_EQ(InkOf(layer, Key, ColorToPixel(TextColor)).Count, 0);
    }
    // A default-constructed bitmap has no pixels at all. Drawing must neither write to it nor give
    // it a size.
    Bitmap empty;
    renderer.DrawText(empty, 0, 0, "", 12, "Chat", TextColor);
    EXPECT_TRUE(empty.Empty());
}

// CP932 as definition files hold it: double-byte characters, half-width katakana, and
// bytes that are no character, which draw as the missing-glyph sign and never fail.
TEST(MonoTextRenderer, Cp932Text) {
    MonoTextRenderer renderer;
    struct Case {
        const char* Name;
        std::string Bytes;
        int MinimumWidth;
    };
    // The bytes are written out and bypass Cp, since malformed sequences could not come from a
    // UTF-8 conversion. The first row holds four double-byte characters, so its minimum of 40 asks
    // for 10 pixels each on average at a height of 12.
    const Case cases[] = {
        {"kanji and kana", "\x8E\xE8\x8E\x86\x82\xC9\x95\x95", 40},  // 手紙に封
        {"half-width katakana", "\xD3\xB0\xC4\xDE", 16},             // ﾓｰﾄﾞ
        {"a lead byte without its trail", "A\x82", 8},
        {"bytes of no character", "\xFD\xFE\xFF", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap layer(120, 20, Key);
        renderer.DrawText(layer, 1, 1, Cp("ＭＳＰゴシック"), 12, c.Bytes, TextColor);
        const Ink ink = InkOf(layer, Key, ColorToPixel(TextColor));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 10);
        EXPECT_GE(renderer.TextWidth(Cp("ＭＳＰゴシック"), 12, c.Bytes), c.MinimumWidth);
    }
}

TEST(MonoTextRenderer, MarkedDrawingMarksExactlyThePixelsWritten) {
    MonoTextRenderer renderer;
    Bitmap plain(90, 20, Key), marked(90, 20, Key);
    SourcePlane marks;
    // The plane gets the bitmap's size first, so that a mark and its pixel share the same
    // coordinates.
    marks.SetSize(90, 20);
    renderer.DrawText(plain, 2, 2, "", 12, Cp("Mira:Hello! ミラ"), TextColor);
    renderer.DrawTextMarked(marked, marks, 7, 2, 2, "", 12, Cp("Mira:Hello! ミラ"), TextColor);
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 90; ++x) {
            EXPECT_EQ(marked.At(x, y), plain.At(x, y));
            const bool ink = plain.At(x, y) == ColorToPixel(TextColor);
            // 7 is the source number passed to DrawTextMarked. Pixels without ink must keep
            // NoSource, including the blank ones inside the text's cell.
            EXPECT_EQ(marks.At(x, y), ink ? 7u : NoSource) << x << "," << y;
            inked += ink;
        }
    }
    EXPECT_GT(inked, 40);
}

// Fonts handed over as bytes or as a folder, as the browser build gives them.
TEST(MonoTextRenderer, FontsFromBytesOrAFolder) {
    const std::string dejaVu = FontLibrary::SystemFontFiles().front();
    std::ifstream in(dejaVu, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);

    FontLibrary fromBytes;
    // Bytes that are no font are refused by the return value, and the library still accepts a real
    // font afterwards.
    EXPECT_FALSE(fromBytes.AddBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}));
    EXPECT_TRUE(fromBytes.AddBytes(bytes));
    // The library is moved into the renderer, so fromBytes must not be used after this line.
    MonoTextRenderer fromMemory(std::move(fromBytes));
    MonoTextRenderer system;
    Bitmap a(80, 20, Key), b(80, 20, Key);
    fromMemory.DrawText(a, 2, 2, Cp("Tahoma"), 12, "Hello", TextColor);
    system.DrawText(b, 2, 2, Cp("Tahoma"), 12, "Hello", TextColor);
    int different = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) different += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(different, 0);
    EXPECT_GT(InkOf(a, Key, ColorToPixel(TextColor)).Count, 20);

    test::TempDir dir;
    // The new name has an upper-case ending and does not contain the family name, so the lookup
    // below succeeds only if the ending matches in any case and the family comes from the font
    // itself.
    std::filesystem::copy_file(dejaVu, dir / "Sans.TTF");
    test::WriteFile(dir / "broken.ttf", "not a font");
    test::WriteFile(dir / "notes.txt", "not a font either");
    const FontLibrary folder = FontLibrary::FromFolder(dir.Path());
    EXPECT_NE(folder.Find("dejavu sans"), nullptr);
    // A folder that does not exist yields an empty library, not an exception.
    EXPECT_TRUE(FontLibrary::FromFolder(dir / "none").Empty());

    // Without any font, text draws nothing.
    MonoTextRenderer none{FontLibrary()};
    Bitmap c(80, 20, Key);
    none.DrawText(c, 2, 2, "", 12, "Hello", TextColor);
    EXPECT_EQ(InkOf(c, Key, ColorToPixel(TextColor)).Count, 0);
    EXPECT_EQ(none.TextWidth("", 12, "Hello"), 0);
}

// The colours of the two text modes, drawn by the compositor with this renderer: every
// glyph pixel is the colour, every other pixel what was there.
class TextModesTest : public test::CompositorTest {
protected:
    // Declared before Real because members are built in declaration order and Real's initialiser
    // takes this renderer.
    MonoTextRenderer Renderer;
    Compositor Real{Model, Scene, Layer, Sources, Host, Renderer};
};

TEST_F(TextModesTest, EachColourRuleOfModes10And11) {
    using test::Rgb;
    AddChip();
    // Column 5 of row 1, the position that the mode 11 style below names with its last two values,
    // 5 and 1.
    PictureOf(Model.ColorChipIndex).Row(1)[5] = test::PixelOf(200, 100, 50);
    const Pixel background = test::PixelOf(1, 2, 3);
    const int frame = AddPicture(60, 20, background, false);
    struct Case {
        const char* Name;
        int Mode;
        StrFontData Style;
        Color Expected;
    };
    // The chip pixel (200, 100, 50) must come out as (200, 50, 100), with green and blue
    // exchanged. The last row's style is white but black is expected, which shows that mode 11
    // ignores the style's own colour.
    const Case cases[] = {
        {"mode 10: the style's colour",
         10,
         {"Tahoma", "Hi", static_cast<int>(Rgb(10, 20, 30)), 0, 0},
         Rgb(10, 20, 30)},
        {"mode 10: white", 10, {"Tahoma", "Hi", 0xFFFFFF, 0, 0}, Rgb(255, 255, 255)},
        {"mode 10: black", 10, {"Tahoma", "Hi", 0, 0, 0}, Rgb(0, 0, 0)},
        {"mode 10: the colour's top byte is no colour",
         10,
         {"Tahoma", "Hi", static_cast<int>(0x7F000000 | Rgb(10, 20, 30)), 0, 0},
         Rgb(10, 20, 30)},
        {"mode 11: red from the chip's red, green from its blue, blue from its green",
         11,
         {"Tahoma", "Hi", 0, 5, 1},
         Rgb(200, 50, 100)},
        {"mode 11: a black chip pixel", 11, {"Tahoma", "Hi", 0xFFFFFF, 0, 0}, Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Model.StrFonts.assign(1, c.Style);
        // Drops the previous case's window, so that each case draws a single window with the one
        // style assigned above.
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        const int w = AddWindow(0, 0, 60, 20,
                                {test::ImagePart(frame, 0, 0), test::TextPart(c.Mode, 4, 2, 9, 0)});
        Real.DrawWindow(w, AllParts, true, StateAll);
        // The picture covers the whole 60 by 20 window, so its colour serves as the key: a pixel
        // that is neither background nor the expected colour counts in Others.
        const Ink ink = InkOf(WindowBitmap(w), background, ColorToPixel(c.Expected));
        EXPECT_EQ(ink.Others, 0);
        EXPECT_GT(ink.Count, 15);
    }
}

}  // namespace
}  // namespace quillon
