/*
 * Checks the pixel container Bitmap and the drawing routines that fill, copy, key and enlarge into
 * it. Most tests build a small source with Pattern or FromRows, draw it on a target of known
 * colour, and compare the whole target through PixelsAre, so a stray write outside the intended
 * area fails as surely as a missing one. The tables of cases give the visible rectangle and the
 * source pixel at its corner, worked out by hand, and rebuild the expected picture from them.
 * Recurring themes are clipping at both bitmaps, coordinates at the ends of the int range, empty
 * bitmaps, and drawing a bitmap onto itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Draw.h"

namespace quillon {
namespace {

// The non-zero fourth byte keeps this apart from Pattern's pixels, whose fourth byte is zero at
// the sizes used here.
constexpr Pixel Background = 0xEE0000EE;

// Every pixel distinct and unlike the background: 0x10YYXX + 1.
Bitmap Pattern(int w, int h) {
    // The loops below use the bitmap's own sides, not w and h, since a negative side is turned
    // into zero by the constructor.
    Bitmap b(w, h);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            // Pixel (2, 1) becomes 0x100103. Values stay distinct up to a width of 256; beyond
            // that a row would run into the values of the next.
            b.Row(y)[x] = 0x100000 + (y << 8) + x + 1;
        }
    }
    return b;
}

// The width is taken from the first row, and the others are indexed without a check, so rows must
// be at least as long as the first.
Bitmap FromRows(const std::vector<std::vector<Pixel>>& rows) {
    Bitmap b(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            b.Row(y)[x] = rows[y][x];
        }
    }
    return b;
}

// Compares every pixel with expected(x, y) and names the first one that differs.
testing::AssertionResult PixelsAre(const Bitmap& b,
                                   const std::function<Pixel(int, int)>& expected) {
    // Only the bitmap's own area is walked. A bitmap without pixels therefore passes whatever is
    // expected, and tests that care about size must check it separately.
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.At(x, y) != expected(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is 0x" << std::hex << b.At(x, y)
                       << ", expected 0x" << expected(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult PixelsAre(const Bitmap& b, const std::vector<std::vector<Pixel>>& rows) {
    // The size is compared first because the lookup below indexes rows directly and would run past
    // the table if the bitmap were larger.
    if (b.Height() != static_cast<int>(rows.size()) ||
        (b.Height() > 0 && b.Width() != static_cast<int>(rows[0].size()))) {
        return testing::AssertionFailure() << "size " << b.Width() << "x" << b.Height();
    }
    return PixelsAre(b, [&](int x, int y) { return rows[y][x]; });
}

// Right and Bottom are exclusive, so an empty or inverted rectangle contains no pixel. That is why
// {} in the tables means that nothing is painted.
bool Inside(Rect r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// ---- Bitmap ----

TEST(Bitmap, ConstructorFillsRowsTopToBottom) {
    Bitmap b(3, 2, 7);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_FALSE(b.Empty());
    EXPECT_TRUE(PixelsAre(b, {{7, 7, 7}, {7, 7, 7}}));
    b.Row(1)[2] = 9;
    // Rows follow each other without padding: row 1, column 2 of a bitmap three wide is 1 * 3 + 2
    // = 5.
    EXPECT_EQ(b.Bits()[5], 9u);
    EXPECT_EQ(b.Row(1) - b.Row(0), 3);
}

// Each side is clamped by itself: -1x5 gives width 0 but keeps height 5, and still counts as
// empty.
TEST(Bitmap, NegativeSidesCountAsZero) {
    const struct {
        int w, h, expectW, expectH;
    } cases[] = {{-1, 5, 0, 5}, {5, -1, 5, 0}, {-4, -4, 0, 0}, {INT_MIN, 2, 0, 2}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Bitmap b(c.w, c.h, 1);
        EXPECT_EQ(b.Width(), c.expectW);
        EXPECT_EQ(b.Height(), c.expectH);
        EXPECT_TRUE(b.Empty());
    }
}

TEST(Bitmap, SetSizeLeavesEveryPixelZero) {
    Bitmap b(4, 4, 0xFFFFFFFF);
    b.SetSize(2, 3);
    EXPECT_TRUE(PixelsAre(b, {{0, 0}, {0, 0}, {0, 0}}));
    // Growing again after shrinking must not bring back old 0xFFFFFFFF pixels from storage that
    // was kept.
    b.SetSize(5, 5);
    EXPECT_TRUE(PixelsAre(b, [](int, int) { return 0u; }));
    b.SetSize(-2, 3);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
}

TEST(Bitmap, SizeBeyondMemoryThrowsInsteadOfWrapping) {
    Bitmap b(2, 2, 5);
    // 2^31-1 squared wraps a 32-bit product to a small number; it must be refused.
    EXPECT_THROW(b.SetSize(INT_MAX, INT_MAX), std::length_error);
    // The failed call must leave the bitmap as it was, so neither the sides nor the pixels may
    // change before the size is accepted. The wrapped 32-bit product would be 1, an allocation
    // that succeeds and is far too small.
    EXPECT_EQ(b.Width(), 2);
    EXPECT_TRUE(PixelsAre(b, {{5, 5}, {5, 5}}));
}

// ---- FillRect, FillAll ----

TEST(Fill, FillRectPaintsOnlyTheRectangle) {
    Bitmap b(4, 3, 0);
    FillRect(b, Rect{1, 0, 3, 2}, 8);
    EXPECT_TRUE(PixelsAre(b, {{0, 8, 8, 0}, {0, 8, 8, 0}, {0, 0, 0, 0}}));
}

TEST(Fill, FillRectClipsToTheTarget) {
    const struct {
        const char* name;
        Rect r;
        Rect painted;  // what a 4x4 target shows afterwards
    } cases[] = {
        {"inside", {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"negative left and top", {-2, -2, 1, 1}, {0, 0, 1, 1}},
        {"beyond right and bottom", {3, 2, 9, 9}, {3, 2, 4, 4}},
        {"larger than target", {-5, -5, 10, 10}, {0, 0, 4, 4}},
        {"wholly right", {4, 0, 6, 2}, {}},
        {"wholly left", {-3, 0, 0, 4}, {}},
        {"wholly above", {0, -9, 4, -1}, {}},
        {"wholly below", {0, 4, 4, 9}, {}},
        {"empty", {1, 1, 1, 3}, {}},
        {"inverted", {3, 3, 1, 1}, {}},
        {"whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}},
        {"far away", {INT_MAX - 1, 0, INT_MAX, 4}, {}},
    };
    // The whole-range rectangle is 2^32 - 1 wide, which does not fit an int. Clipping has to
    // compare edges, or use a wider type, before it takes a width.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(4, 4, Background);
        FillRect(b, c.r, 3);
        EXPECT_TRUE(
            PixelsAre(b, [&](int x, int y) { return Inside(c.painted, x, y) ? 3u : Background; }));
    }
}

TEST(Fill, EmptyTargetsAreLeftAlone) {
    Bitmap none;
    // This one has a width but no rows, so a test on the width alone would not recognise it as
    // empty.
    Bitmap noRows(5, 0);
    FillRect(none, Rect{0, 0, 4, 4}, 1);
    FillRect(noRows, Rect{0, 0, 4, 4}, 1);
    FillAll(none, 1);
    FillAll(noRows, 1);
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(noRows.Empty());
}

TEST(Fill, FillAllPaintsEveryPixel) {
    // Starting from distinct pixels makes any position that the fill skipped show its old value.
    Bitmap b = Pattern(5, 3);
    FillAll(b, 0xFF00FF);
    EXPECT_TRUE(PixelsAre(b, [](int, int) { return 0xFF00FFu; }));
}

// ---- CopyRect ----

TEST(CopyRect, CopiesTheSourceRectangle) {
    Bitmap dst(4, 4, 0);
    const Bitmap src = FromRows({{1, 2, 3}, {4, 5, 6}});
    // The rectangle takes columns 1 and 2 of both rows, that is 2, 3 and 5, 6, and its corner
    // lands at column 2, row 1.
    CopyRect(dst, 2, 1, src, Rect{1, 0, 3, 2});
    EXPECT_TRUE(PixelsAre(dst, {{0, 0, 0, 0}, {0, 0, 2, 3}, {0, 0, 5, 6}, {0, 0, 0, 0}}));
}

// A source rectangle placed at (dstX, dstY); written is what the target shows of the
// source afterwards, origin the source pixel at written's top-left.
struct CopyCase {
    const char* name;
    int srcW, srcH;
    int dstX, dstY;
    Rect srcRect;
    Rect written;
    int originX, originY;
};

// Cutting one side shifts the other by the same amount. With rectangle {-1, -2, 2, 2} placed at 0,
// 0, source pixel (0, 0) belongs at (1, 2), and the four pixels that exist fill {1, 2, 3, 4}. In
// the last row the offset and the rectangle's corner are both INT_MIN and cancel out, so the
// source appears at the origin; the same rectangle placed at 0, 0 puts source column 0 at 2^31,
// far outside. Sums that wrap or saturate in 32 bits can get these wrong.
const CopyCase copyCases[] = {
    {"inside", 5, 3, 1, 1, {1, 0, 3, 2}, {1, 1, 3, 3}, 1, 0},
    {"negative offsets", 5, 3, -2, -1, {0, 0, 5, 3}, {0, 0, 3, 2}, 2, 1},
    {"beyond right and bottom", 5, 3, 2, 2, {0, 0, 5, 3}, {2, 2, 4, 4}, 0, 0},
    {"rect beyond source left and top", 5, 3, 0, 0, {-1, -2, 2, 2}, {1, 2, 3, 4}, 0, 0},
    {"rect beyond source right and bottom", 5, 3, 0, 0, {3, 1, 7, 5}, {0, 0, 2, 2}, 3, 1},
    {"source larger than target", 6, 6, -1, -1, {0, 0, 6, 6}, {0, 0, 4, 4}, 1, 1},
    {"source larger, at origin", 9, 7, 0, 0, {0, 0, 9, 7}, {0, 0, 4, 4}, 0, 0},
    {"wholly right", 5, 3, 4, 0, {0, 0, 5, 3}, {}, 0, 0},
    {"wholly left", 5, 3, -5, 0, {0, 0, 5, 3}, {}, 0, 0},
    {"wholly above", 5, 3, 0, -3, {0, 0, 5, 3}, {}, 0, 0},
    {"wholly below", 5, 3, 0, 4, {0, 0, 5, 3}, {}, 0, 0},
    {"rect wholly outside source", 5, 3, 0, 0, {5, 0, 7, 2}, {}, 0, 0},
    {"rect wholly before source", 5, 3, 0, 0, {-3, -3, 0, 0}, {}, 0, 0},
    {"empty rect", 5, 3, 0, 0, {2, 2, 2, 3}, {}, 0, 0},
    {"inverted rect", 5, 3, 0, 0, {3, 1, 1, 2}, {}, 0, 0},
    {"empty source", 0, 0, 0, 0, {0, 0, 2, 2}, {}, 0, 0},
    {"source without rows", 5, 0, 0, 0, {0, 0, 5, 3}, {}, 0, 0},
    {"offset at int max", 5, 3, INT_MAX, INT_MAX, {0, 0, 5, 3}, {}, 0, 0},
    {"offset at int min", 5, 3, INT_MIN, INT_MIN, {0, 0, 5, 3}, {}, 0, 0},
    {"whole int range rect", 5, 3, 0, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}, 0, 0},
    {"int range rect pulled back",
     5,
     3,
     INT_MIN,
     INT_MIN,
     {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
     {0, 0, 4, 3},
     0,
     0},
};

TEST(CopyRect, ClipsAtEveryEdgeOfBothBitmaps) {
    for (const auto& c : copyCases) {
        SCOPED_TRACE(c.name);
        const Bitmap src = Pattern(c.srcW, c.srcH);
        Bitmap dst(4, 4, Background);
        CopyRect(dst, c.dstX, c.dstY, src, c.srcRect);
        EXPECT_TRUE(PixelsAre(dst, [&](int x, int y) {
            // A target position is turned into its distance from the written corner and added to
            // the origin: in "negative offsets", target (0, 0) shows source (2, 1).
            return Inside(c.written, x, y)
                       ? src.At(c.originX + x - c.written.Left, c.originY + y - c.written.Top)
                       : Background;
        }));
    }
}

TEST(CopyRect, EmptyTargetIsLeftAlone) {
    Bitmap dst;
    const Bitmap src = Pattern(3, 3);
    CopyRect(dst, 0, 0, src, Rect{0, 0, 3, 3});
    // A negative offset makes clipping cut the source as well, and the target still has no pixel
    // to write.
    CopyRect(dst, -1, -1, src, Rect{0, 0, 3, 3});
    EXPECT_TRUE(dst.Empty());
}

TEST(CopyRect, OverlappingCopyWithinOneBitmapMovesTheOriginalPixels) {
    const struct {
        const char* name;
        int dx, dy;
    } moves[] = {{"down right", 1, 1}, {"up left", -1, -1}, {"down left", -1, 2}, {"right", 2, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        const Bitmap original = Pattern(5, 5);
        Bitmap b = original;
        const Rect r{1, 1, 4, 4};
        // Target and source are the same object. The moves by 2 also push part of the rectangle
        // off the bitmap, so clipping and overlap are tried together.
        CopyRect(b, r.Left + m.dx, r.Top + m.dy, b, r);
        EXPECT_TRUE(PixelsAre(b, [&](int x, int y) {
            // Looks back from the target to where the pixel came from. Positions not reached by
            // the move, including the part of the old rectangle left uncovered, keep their
            // original pixel.
            const bool moved = Inside(r, x - m.dx, y - m.dy);
            return moved ? original.At(x - m.dx, y - m.dy) : original.At(x, y);
        }));
    }
}

// ---- DrawBitmap, DrawKeyed ----

// Whole-source placements, run through every way of drawing a source that holds no key.
const struct PlaceCase {
    const char* name;
    int srcW, srcH, x, y;
    Rect written;
    int originX, originY;
} placeCases[] = {
    {"inside", 2, 2, 1, 1, {1, 1, 3, 3}, 0, 0},
    {"negative offsets", 5, 3, -2, -1, {0, 0, 3, 2}, 2, 1},
    {"beyond right", 5, 3, 3, 0, {3, 0, 4, 3}, 0, 0},
    {"beyond bottom", 5, 3, 0, 2, {0, 2, 4, 4}, 0, 0},
    {"source larger than target", 6, 6, -1, -1, {0, 0, 4, 4}, 1, 1},
    {"wholly right", 5, 3, 4, 0, {}, 0, 0},
    {"wholly left", 5, 3, -5, 0, {}, 0, 0},
    {"wholly above", 5, 3, 0, -3, {}, 0, 0},
    {"wholly below", 5, 3, 0, 4, {}, 0, 0},
    {"empty source", 0, 0, 1, 1, {}, 0, 0},
    {"source without columns", 0, 3, 1, 1, {}, 0, 0},
    {"offset at int min", 5, 3, INT_MIN, INT_MIN, {}, 0, 0},
    {"offset at int max", 5, 3, INT_MAX, 0, {}, 0, 0},
};

TEST(DrawBitmap, EveryWayOfDrawingClipsTheSame) {
    const struct {
        const char* name;
        // The source is not const because two of the ways set the transparency fields on it before
        // drawing.
        std::function<void(Bitmap&, int, int, Bitmap&)> draw;
    } ways[] = {
        {"DrawKeyed", [](Bitmap& d, int x, int y, Bitmap& s) { DrawKeyed(d, x, y, s, 0xFF00FF); }},
        {"DrawBitmap opaque",
         [](Bitmap& d, int x, int y, Bitmap& s) {
             s.Transparent = false;
             DrawBitmap(d, x, y, s);
         }},
        {"DrawBitmap transparent",
         [](Bitmap& d, int x, int y, Bitmap& s) {
             s.Transparent = true;
             s.TransparentColor = clFuchsia;
             DrawBitmap(d, x, y, s);
         }},
    };
    for (const auto& way : ways) {
        for (const auto& c : placeCases) {
            SCOPED_TRACE(testing::Message() << way.name << ": " << c.name);
            // Built anew for each case, so transparency set by one way cannot carry over into the
            // next. Pattern never yields the key colour at these sizes, which is why the keyed
            // ways must match the opaque one exactly.
            Bitmap src = Pattern(c.srcW, c.srcH);
            Bitmap dst(4, 4, Background);
            way.draw(dst, c.x, c.y, src);
            EXPECT_TRUE(PixelsAre(dst, [&](int x, int y) {
                return Inside(c.written, x, y)
                           ? src.At(c.originX + x - c.written.Left, c.originY + y - c.written.Top)
                           : Background;
            }));
        }
    }
}

TEST(DrawKeyed, LeavesOutKeyedPixels) {
    constexpr Pixel K = 0xFF00FF;
    const Bitmap src = FromRows({{1, K, 2}, {K, 3, K}});
    Bitmap dst(4, 3, 0);
    // Where the source holds K the target keeps its 0, so the second source row changes only the
    // middle pixel.
    DrawKeyed(dst, 1, 1, src, K);
    EXPECT_TRUE(PixelsAre(dst, {{0, 0, 0, 0}, {0, 1, 0, 2}, {0, 0, 3, 0}}));
}

TEST(DrawKeyed, ComparesOnlyTheColourBits) {
    // The fourth byte of a pixel, or of the key, never makes a keyed pixel visible.
    const Bitmap src = FromRows({{0x00FF00FF, 0xFFFF00FF, 0x12FF00FF, 0x00FF00FE, 0x01000000}});
    // The black key matches 0x01000000, whose colour bits are all zero. With the other keys that
    // pixel is drawn, and its fourth byte is copied along rather than cleared. 0x00FF00FE differs
    // from the key in the lowest bit alone and must stay visible.
    const struct {
        const char* name;
        Pixel key;
        std::vector<Pixel> expected;
    } cases[] = {
        {"plain key", 0xFF00FF, {Background, Background, Background, 0x00FF00FE, 0x01000000}},
        {"key with fourth byte",
         0xABFF00FF,
         {Background, Background, Background, 0x00FF00FE, 0x01000000}},
        {"black key", 0x00000000, {0x00FF00FF, 0xFFFF00FF, 0x12FF00FF, 0x00FF00FE, Background}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap dst(5, 1, Background);
        DrawKeyed(dst, 0, 0, src, c.key);
        // The braces wrap the expected pixels into a table of one row.
        EXPECT_TRUE(PixelsAre(dst, {c.expected}));
    }
}

TEST(DrawKeyed, LongRowsKeyEveryPosition) {
    // Rows long enough for the block loop and its tail, keyed pixels at irregular places.
    constexpr Pixel K = 0x00FF00;
    // The widths lie below, on and just above multiples of 16, so a row may be all tail, all
    // blocks, or blocks followed by a tail.
    for (const int width : {1, 15, 16, 17, 33, 70}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        Bitmap src = Pattern(width, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                // In row 0 this keys columns 0, 3, 5, 8 and so on. The pattern repeats every 5
                // pixels, which does not divide 16, so keyed pixels fall at different places in
                // successive groups of 16; the y term shifts it from row to row.
                if ((x * 7 + y * 3) % 5 < 2) {
                    // The column goes into the fourth byte, so column 5 holds 0x0500FF00. A
                    // comparison of whole pixels would miss it and draw it.
                    src.Row(y)[x] = K | (static_cast<Pixel>(x) << 24);
                }
            }
        }
        // The target has a border of one pixel on each side, which shows a write before the start
        // or past the end of a row.
        Bitmap dst(width + 2, 5, Background);
        DrawKeyed(dst, 1, 1, src, K);
        EXPECT_TRUE(PixelsAre(dst, [&](int x, int y) {
            if (!Inside(Rect{1, 1, width + 1, 4}, x, y)) return Background;
            const Pixel s = src.At(x - 1, y - 1);
            return (s & 0xFFFFFF) == K ? Background : s;
        }));
    }
}

TEST(DrawKeyed, DrawingABitmapOntoItselfUsesItsOriginalPixels) {
    constexpr Pixel K = 0xFF00FF;
    const Bitmap original = FromRows({{1, 2, K}, {3, K, 4}, {5, 6, 7}});
    Bitmap b = original;
    // Source (1, 1) is K, so target (2, 2) must keep its 7. Drawing in place from the top would
    // first put 1 at (1, 1), then read that 1 instead of K and paint it over the 7.
    DrawKeyed(b, 1, 1, b, K);
    EXPECT_TRUE(PixelsAre(b, {{1, 2, K}, {3, 1, 2}, {5, 3, 7}}));
}

TEST(DrawBitmap, TransparentColourIsAColourValueNotAPixel) {
    // Colour 0x0000FF is red; as a pixel red is 0xFF0000. The blue pixel 0x0000FF stays.
    Bitmap src = FromRows({{0xFF0000, 0x0000FF, 0x7FFF0000}});
    src.Transparent = true;
    src.TransparentColor = 0x0000FF;
    Bitmap dst(3, 1, 0);
    DrawBitmap(dst, 0, 0, src);
    // The first and third pixels are left out; the third shows that its fourth byte 0x7F plays no
    // part in the match. If the colour were compared without swapping red and blue, the blue pixel
    // would vanish instead.
    EXPECT_TRUE(PixelsAre(dst, {{0, 0x0000FF, 0}}));
}

TEST(DrawBitmap, SourceNotMarkedTransparentIsDrawnWhole) {
    Bitmap src = FromRows({{0xFF00FF, 1}, {2, 0xFF00FF}});
    src.Transparent = false;
    // Setting the key colour has no effect by itself; the Transparent flag decides.
    src.TransparentColor = clFuchsia;
    Bitmap dst(2, 2, 0);
    DrawBitmap(dst, 0, 0, src);
    EXPECT_TRUE(PixelsAre(dst, {{0xFF00FF, 1}, {2, 0xFF00FF}}));
}

// ---- StretchCopy ----

TEST(StretchCopy, FactorTwoMakesTwoByTwoBlocks) {
    const Bitmap src = FromRows({{1, 2}, {3, 4}});
    Bitmap dst(4, 4, 0);
    StretchCopy(dst, src, Rect{0, 0, 2, 2}, 2);
    EXPECT_TRUE(PixelsAre(dst, {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
}

TEST(StretchCopy, FactorThreeCutsTheLastBlocksAtTheTargetEdge) {
    const Bitmap src = FromRows({{1, 2, 3}, {4, 5, 6}});
    Bitmap dst(5, 4, 0);
    // Enlarged, the 2x2 rectangle is 6x6. The 5x4 target cuts the second block to two columns and
    // leaves one line of the second row of blocks. Source column 2 lies outside the rectangle and
    // must not appear.
    StretchCopy(dst, src, Rect{0, 0, 2, 2}, 3);
    EXPECT_TRUE(
        PixelsAre(dst, {{1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {4, 4, 4, 5, 5}}));
}

TEST(StretchCopy, PositionsOutsideTheSourceReadTheOutsidePixel) {
    const Bitmap src = FromRows({{1, 2, 3}, {4, 5, 6}});
    Bitmap dst(7, 5, 0);
    // The rectangle is 4x3 and would enlarge to 8x6. Its first column is source column -1, hence
    // the 9s on the left; its first line is source row 1; rows 2 and 3 do not exist and become 9
    // throughout. The last 6 is cut to one column by the target's width of 7.
    StretchCopy(dst, src, Rect{-1, 1, 3, 4}, 2, 9);
    EXPECT_TRUE(PixelsAre(dst, {{9, 9, 4, 4, 5, 5, 6},
                                {9, 9, 4, 4, 5, 5, 6},
                                {9, 9, 9, 9, 9, 9, 9},
                                {9, 9, 9, 9, 9, 9, 9},
                                {9, 9, 9, 9, 9, 9, 9}}));
}

TEST(StretchCopy, WritesOnlyTheEnlargedRectangle) {
    const Bitmap src = FromRows({{1, 2}, {3, 4}});
    Bitmap dst(5, 3, 0);
    // The enlarged pixel starts at the target's top-left corner wherever the rectangle lies in the
    // source. Past its 2x2 block the target is untouched: the outside pixel does not fill the
    // rest.
    StretchCopy(dst, src, Rect{1, 0, 2, 1}, 2);
    EXPECT_TRUE(PixelsAre(dst, {{2, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {0, 0, 0, 0, 0}}));
}

TEST(StretchCopy, ClipsToBothBitmaps) {
    constexpr Pixel Out = 0x0A0A0A;
    const struct {
        const char* name;
        int dstW, dstH, srcW, srcH;
        Rect srcRect;
        int factor;
    } cases[] = {
        {"factor 1 is a copy", 4, 4, 5, 3, {1, 0, 5, 3}, 1},
        {"factor 2 whole target", 8, 6, 5, 3, {1, 0, 5, 3}, 2},
        {"factor 4, not a multiple", 10, 7, 5, 3, {0, 0, 3, 2}, 4},
        {"negative left and top", 9, 9, 5, 3, {-2, -1, 3, 3}, 3},
        {"beyond right and bottom", 9, 9, 5, 3, {3, 2, 6, 5}, 3},
        {"wholly outside the source", 6, 6, 5, 3, {10, 10, 13, 13}, 2},
        {"wholly before the source", 6, 6, 5, 3, {-9, -9, -6, -6}, 2},
        {"empty source", 6, 4, 0, 0, {0, 0, 3, 2}, 2},
        {"rect larger than target", 5, 5, 40, 40, {0, 0, 40, 40}, 2},
        {"empty rect", 4, 4, 5, 3, {2, 2, 2, 3}, 2},
        {"inverted rect", 4, 4, 5, 3, {3, 2, 1, 3}, 2},
        {"factor 0", 4, 4, 5, 3, {0, 0, 5, 3}, 0},
        {"negative factor", 4, 4, 5, 3, {0, 0, 5, 3}, -2},
        {"huge factor", 5, 4, 5, 3, {2, 1, 3, 2}, INT_MAX},
        {"whole int range rect", 5, 4, 5, 3, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1},
        {"rect at int max", 5, 4, 5, 3, {INT_MAX - 2, 0, INT_MAX, 2}, 3},
    };
    // The expected picture has three zones: beyond the enlarged rectangle the background stays,
    // inside it a position without a source pixel becomes Out, and the rest shows the source.
    // "wholly outside the source" is thus all Out, while "empty rect" changes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap src = Pattern(c.srcW, c.srcH);
        Bitmap dst(c.dstW, c.dstH, Background);
        StretchCopy(dst, src, c.srcRect, c.factor, Out);
        // The reference is computed in 64 bits, since a rectangle 2^32 - 1 wide or a factor of
        // INT_MAX would overflow int arithmetic.
        const long long f = c.factor;
        const long long w =
            c.factor < 1 ? 0 : (static_cast<long long>(c.srcRect.Right) - c.srcRect.Left) * f;
        const long long h =
            c.factor < 1 ? 0 : (static_cast<long long>(c.srcRect.Bottom) - c.srcRect.Top) * f;
        EXPECT_TRUE(PixelsAre(dst, [&](int x, int y) {
            if (x >= w || y >= h) return Background;
            // Integer division maps a run of f target columns to one source column. With factor 4,
            // columns 8 and 9 of the ten-wide target both give 2, so the third block is only half
            // shown.
            const long long sx = c.srcRect.Left + x / f;
            const long long sy = c.srcRect.Top + y / f;
            const bool inSource = sx >= 0 && sx < c.srcW && sy >= 0 && sy < c.srcH;
            return inSource ? src.At(static_cast<int>(sx), static_cast<int>(sy)) : Out;
        }));
    }
}

TEST(StretchCopy, EmptyTargetIsLeftAlone) {
    Bitmap dst;
    const Bitmap src = Pattern(3, 3);
    StretchCopy(dst, src, Rect{0, 0, 3, 3}, 2);
    EXPECT_TRUE(dst.Empty());
}

TEST(StretchCopy, StretchingABitmapOntoItselfReadsItsOriginalPixels) {
    // Widening row 0 in place would overwrite 2 with 1 before reading it.
    Bitmap b = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    // The four source pixels 1, 2, 5, 6 lie inside the area being written. Working downwards in
    // place would replace row 1 with 1, 1, 2, 2 before it is needed for the lower two rows, and
    // the 5 and 6 would be lost.
    StretchCopy(b, b, Rect{0, 0, 2, 2}, 2);
    EXPECT_TRUE(PixelsAre(b, {{1, 1, 2, 2}, {1, 1, 2, 2}, {5, 5, 6, 6}, {5, 5, 6, 6}}));
}

}  // namespace
}  // namespace quillon
