// What each mode puts into the window bitmap and on the scene.
#include <climits>
#include <vector>

#include "CompositorFixture.h"

namespace quillon::test {
namespace {

// Draws small windows, mostly through Comp.DrawWindow, and reads the result back from the window
// bitmap, the scene, the layer and the calls the fake renderer recorded. Pictures, chip colours
// and text styles live in the fixture's Model and last for a whole test, while loops over cases
// empty the window list, the bitmaps and the order before they add the next window. A clFuchsia
// pixel in the window bitmap is see-through, so the backdrop is expected there on the scene. Modes
// 1, 2 and 3 share Layer, which outlives a single drawing.
constexpr Pixel Red = PixelOf(200, 0, 0);
constexpr Pixel Blue = PixelOf(0, 0, 200);
constexpr Color ChipColor2 = Rgb(7, 8, 9);

// The pictures, chip colours and text styles every case of this file can name.
class ModesTest : public CompositorTest {
protected:
    // Picture indexes as AddPicture returns them; -1 stands until the constructor has run.
    int Red4 = -1;   // 4 by 4, red with a clFuchsia pixel at (1, 1), see-through
    int Blue3 = -1;  // 3 by 3, blue, opaque like a JPEG picture

    ModesTest() {
        Red4 = AddPicture(4, 4, Red, true);
        PictureOf(Red4).Row(1)[1] = Fuchsia;
        Blue3 = AddPicture(3, 3, Blue, false);
        AddChip();
        // Three different channel values at x 5, y 1 let the modes that read this pixel be told
        // apart: mode 8 gives (200, 100, 50), mode 9 (50, 100, 200) and mode 11 (200, 50, 100).
        PictureOf(Model.ColorChipIndex).Row(1)[5] = PixelOf(200, 100, 50);
        // Green and blue differ, so mode 7 can be seen at work: it gives (10, 20, 20) and the 30
        // is lost.
        Model.ChipColors[0] = static_cast<int>(Rgb(10, 20, 30));
        // Chip colour 1 is the see-through colour itself: mode 5 then draws nothing, mode 6 writes
        // it into the bitmap.
        Model.ChipColors[1] = static_cast<int>(clFuchsia);
        Model.ChipColors[2] = static_cast<int>(ChipColor2);
        Model.StrFonts.push_back({"Face", "Hi", static_cast<int>(Rgb(255, 255, 255)), 0, 0});
        // Mode 11 takes its colour from the chip pixel at (5, 1), named by the last two values;
        // the stored colour 0 would show up as black if it were used instead.
        Model.StrFonts.push_back({"Face2", "Yo", 0, 5, 1});
    }
};

// X and Y count from the window's corner; the loop adds Left and Top to find the same pixel on the
// scene.
struct Probe {
    int X, Y;
    Pixel Expected;  // in the window bitmap; clFuchsia shows the backdrop on the scene
};

// Right and Bottom are the first column and row past the part, in window coordinates: a 4 by 4
// picture at (2, 3) reaches 6 and 7.
struct Extent {
    int Part, Right, Bottom;
};

// Extent::Part is an index into Parts, which are drawn in list order. An empty Extents leaves the
// reach unchecked.
struct ModeCase {
    const char* Name;
    std::vector<Data> Parts;
    std::vector<Probe> Probes;
    std::vector<Extent> Extents;
};

// Runs the table with one new window for each row. Probes sit on both sides of an edge: the mode 5
// rectangle {1, 1, 4, 3} covers (3, 2) but not (4, 2) or (3, 3), since right and bottom are
// excluded. Holes are probed too: the one at (1, 1) of a picture placed at (2, 3) lands on (3, 4).
TEST_F(ModesTest, EachModeDrawsItsPixels) {
    const int r4 = Red4, b3 = Blue3;
    const Pixel c2 = ColorToPixel(ChipColor2);
    const Pixel white = PixelOf(255, 255, 255);
    // Rows that use the layer begin with mode 1, which starts a fresh one, so what an earlier row
    // left in Layer does not show. A row with mode 3 but no mode 1 would depend on the row before
    // it.
    const std::vector<ModeCase> cases = {
        {"mode 0, see-through picture",
         {ImagePart(r4, 2, 3)},
         {{2, 3, Red}, {3, 4, Fuchsia}, {5, 6, Red}, {6, 7, Fuchsia}, {1, 3, Fuchsia}},
         {{0, 6, 7}}},
        {"mode 0, opaque picture",
         {ImagePart(b3, 0, 0)},
         {{0, 0, Blue}, {2, 2, Blue}, {3, 3, Fuchsia}},
         {{0, 3, 3}}},
        {"later parts over earlier",
         {FillPart(6, 2, NONFILE, {0, 0, 4, 4}), ImagePart(b3, 1, 1)},
         {{0, 0, c2}, {1, 1, Blue}, {3, 3, Blue}, {0, 3, c2}},
         {}},
        {"mode 1 then 3 through the layer",
         {ImagePart(r4, 0, 0, 1), ImagePart(b3, 2, 2, 3)},
         {{0, 0, Red}, {1, 1, Fuchsia}, {3, 0, Red}, {2, 2, Blue}, {4, 4, Blue}, {5, 5, Fuchsia}},
         {{0, 4, 4}, {1, 5, 5}}},
        {"modes 1, 2 and 3 build one layer",
         {ImagePart(r4, 0, 0, 1), ImagePart(b3, 5, 5, 2), ImagePart(b3, 8, 0, 3)},
         {{0, 0, Red}, {5, 5, Blue}, {8, 0, Blue}, {4, 4, Fuchsia}},
         {{1, 8, 8}, {2, 11, 3}}},
        {"mode 3 picture's clFuchsia overwrites the layer",
         {ImagePart(b3, 0, 0, 1), ImagePart(r4, 0, 0, 3)},
         {{0, 0, Red}, {1, 1, Fuchsia}, {2, 2, Red}},
         {}},
        {"mode 1 and 2 without mode 3 show nothing",
         {ImagePart(r4, 0, 0, 1), ImagePart(b3, 2, 2, 2)},
         {{0, 0, Fuchsia}, {2, 2, Fuchsia}, {3, 3, Fuchsia}},
         {{1, 5, 5}}},
        {"mode 4 with the mascot on",
         {ImagePart(b3, 1, 1, 4)},
         {{1, 1, Blue}, {0, 0, Fuchsia}},
         {{0, 4, 4}}},
        {"mode 5",
         {FillPart(5, 2, NONFILE, {1, 1, 4, 3})},
         {{1, 1, c2}, {3, 2, c2}, {4, 2, Fuchsia}, {3, 3, Fuchsia}, {0, 1, Fuchsia}},
         {}},
        {"mode 5 with a clFuchsia chip colour draws nothing",
         {ImagePart(b3, 0, 0), FillPart(5, 1, NONFILE, {0, 0, 2, 2})},
         {{0, 0, Blue}, {1, 1, Blue}},
         {}},
        {"mode 6", {FillPart(6, 2, NONFILE, {2, 2, 3, 3})}, {{2, 2, c2}, {3, 3, Fuchsia}}, {}},
        {"mode 6 with a clFuchsia chip colour makes the rectangle see-through",
         {ImagePart(b3, 0, 0), FillPart(6, 1, NONFILE, {0, 0, 2, 2})},
         {{0, 0, Fuchsia}, {1, 1, Fuchsia}, {2, 2, Blue}},
         {}},
        {"mode 7: green again as blue",
         {FillPart(7, 0, NONFILE, {0, 0, 2, 2})},
         {{0, 0, PixelOf(10, 20, 20)}, {1, 1, PixelOf(10, 20, 20)}},
         {}},
        {"mode 8: the chip pixel's colour",
         {FillPart(8, 5, 1, {0, 0, 2, 2})},
         {{1, 1, PixelOf(200, 100, 50)}},
         {}},
        {"mode 9: red and blue exchanged",
         {FillPart(9, 5, 1, {0, 0, 2, 2})},
         {{1, 1, PixelOf(50, 100, 200)}},
         {}},
        // 3 points at 96 dpi are 4 pixels: the square of the fake renderer.
        {"mode 10: the style's colour",
         {TextPart(10, 2, 1, 3, 0)},
         {{2, 1, white}, {5, 4, white}, {6, 5, Fuchsia}, {1, 1, Fuchsia}},
         {}},
        {"mode 11: red, blue and green of the chip pixel",
         {TextPart(11, 0, 0, 3, 1)},
         {{0, 0, PixelOf(200, 50, 100)}, {3, 3, PixelOf(200, 50, 100)}, {4, 4, Fuchsia}},
         {}},
    };
    // Away from the origin, window and scene coordinates differ: window pixel (3, 2) is scene
    // pixel (13, 7), so mixing them up fails the probes.
    constexpr int Left = 10, Top = 5;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The three lists are emptied together: WindowOrder holds window indexes, and a window
        // left from the row before could be drawn into this row's scene.
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        FillAll(Scene, BackdropPixel);
        const int w = AddWindow(Left, Top, 12, 10, c.Parts);
        // AllParts with true builds the window anew from its parts; a part index with false asks
        // for feedback on that one part.
        Comp.DrawWindow(w, AllParts, true, StateNormal);
        for (const Probe& p : c.Probes) {
            SCOPED_TRACE(testing::Message() << "at (" << p.X << ", " << p.Y << ")");
            EXPECT_EQ(WindowAt(w, p.X, p.Y), p.Expected);
            EXPECT_EQ(Scene.At(Left + p.X, Top + p.Y),
                      p.Expected == Fuchsia ? BackdropPixel : p.Expected);
        }
        for (const Extent& e : c.Extents) {
            // The extent is worked out while drawing, so it is read after DrawWindow.
            EXPECT_EQ(Reach(w, e.Part).Right, e.Right);
            EXPECT_EQ(Reach(w, e.Part).Bottom, e.Bottom);
        }
    }
}

// Draws the same window with the mascot off and on. The parts do not overlap: the picture covers
// columns and rows 0 to 2, and the text squares of 4 pixels start at (6, 0) and (0, 6), so each
// probe answers for one part.
TEST_F(ModesTest, MascotSwitchesMode4AndTextParts) {
    for (const bool mascot : {false, true}) {
        SCOPED_TRACE(mascot ? "mascot on" : "mascot off");
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        Text.Calls.clear();
        // Other tests here leave this flag alone and still get mode 4 and text, so the fixture
        // starts with it on.
        Host.Mascot = mascot;
        const int w = AddWindow(
            0, 0, 12, 12,
            {ImagePart(Blue3, 0, 0, 4), TextPart(10, 6, 0, 3, 0), TextPart(11, 0, 6, 3, 1)});
        Comp.DrawWindow(w, AllParts, true, StateAll);
        EXPECT_EQ(WindowAt(w, 1, 1), mascot ? Blue : Fuchsia);
        EXPECT_EQ(WindowAt(w, 7, 1), mascot ? PixelOf(255, 255, 255) : Fuchsia);
        EXPECT_EQ(WindowAt(w, 1, 7), mascot ? PixelOf(200, 50, 100) : Fuchsia);
        // With the mascot off the renderer is not even asked, rather than drawing something that
        // is thrown away.
        EXPECT_EQ(Text.Calls.size(), mascot ? 2u : 0u);
    }
}

// The text square of 4 pixels starts at (1, 1) and ends at (4, 4), beyond the 3 by 3 picture. The
// last colour is clFuchsia's own value: the glyphs must still replace blue pixels with it, where a
// copy that skips see-through pixels would leave the blue.
TEST_F(ModesTest, TextGoesStraightIntoTheWindowBitmapOverWhatIsThere) {
    const Color colors[] = {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(200, 50, 100), Rgb(255, 0, 255)};
    for (const Color color : colors) {
        SCOPED_TRACE(testing::Message() << "text colour 0x" << std::hex << color);
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        Text.Calls.clear();
        // The last argument of TextPart picks style 0, so the colour has to be changed before
        // DrawWindow.
        Model.StrFonts[0].Color = static_cast<int>(color);
        const int w = AddWindow(0, 0, 9, 7, {ImagePart(Blue3, 0, 0), TextPart(10, 1, 1, 3, 0)});
        Comp.DrawWindow(w, AllParts, true, StateAll);
        // Calls[0] is read below, so the test has to stop here if no call was recorded.
        ASSERT_EQ(Text.Calls.size(), 1u);
        // The renderer is handed the window bitmap with the parts before the text in it.
        EXPECT_EQ(Text.Calls[0].LayerBefore, Blue);
        EXPECT_EQ(Text.Calls[0].TextColor, color);
        // The window's 9 by 7, not the size of the text square.
        EXPECT_EQ(Text.Calls[0].LayerWidth, 9);
        EXPECT_EQ(Text.Calls[0].LayerHeight, 7);
        // The glyphs reach the bitmap; the rest keeps the picture and the background.
        EXPECT_EQ(WindowAt(w, 1, 1), ColorToPixel(color));
        EXPECT_EQ(WindowAt(w, 4, 4), ColorToPixel(color));
        EXPECT_EQ(WindowAt(w, 0, 0), Blue);
        EXPECT_EQ(WindowAt(w, 8, 6), Fuchsia);
    }
}

TEST_F(ModesTest, TextGetsFaceTextPlaceAndPixelHeight) {
    // PixelHeight is Points * Dpi / 72 rounded to the nearest: 10 points at 96 dpi are 13.33, so
    // 13, and -10 at 120 dpi are -16.67, so -17. Cutting off the fraction would give -16.
    struct Case {
        int Points, Dpi, PixelHeight;
    };
    // Positive sizes ask for the character height, 0 for the default size, negative ones
    // for the cell height, which the renderer takes as minus its pixels.
    const Case cases[] = {{9, 96, 12}, {9, 120, 15},  {10, 96, 13}, {12, 72, 12},
                          {0, 96, 0},  {-9, 96, -12}, {-1, 96, -1}, {-10, 120, -17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Points << " points at " << c.Dpi << " dpi");
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        Text.Calls.clear();
        // The height is worked out from the renderer's resolution during drawing, so this comes
        // before DrawWindow.
        Text.DotsPerInch = c.Dpi;
        const int w = AddWindow(0, 0, 30, 30, {TextPart(10, 3, 4, c.Points, 0)});
        Comp.DrawWindow(w, AllParts, true, StateAll);
        ASSERT_EQ(Text.Calls.size(), 1u);
        EXPECT_EQ(Text.Calls[0].PixelHeight, c.PixelHeight);
        EXPECT_EQ(Text.Calls[0].Face, "Face");
        EXPECT_EQ(Text.Calls[0].Text, "Hi");
        EXPECT_EQ(Text.Calls[0].X, 3);
        EXPECT_EQ(Text.Calls[0].Y, 4);
    }
}

// An empty string does not get as far as the renderer, and the bitmap keeps its see-through
// background. GoogleTest builds a new fixture for each test, so the cleared style does not reach
// the others.
TEST_F(ModesTest, EmptyTextDrawsNothing) {
    Model.StrFonts[0].Text.clear();
    const int w = AddWindow(0, 0, 8, 8, {TextPart(10, 0, 0, 9, 0)});
    Comp.DrawWindow(w, AllParts, true, StateAll);
    EXPECT_TRUE(Text.Calls.empty());
    EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), Fuchsia));
}

// Mode 3 adds its own picture to the layer before flushing it: the blue 3 by 3 goes over the red 4
// by 4 left by the back window, so (0, 0) is blue while column 3 is red.
TEST_F(ModesTest, LayerIsCarriedFromOneWindowToTheNext) {
    // Drawn back to front: the back window starts the layer and never flushes it; the
    // front window flushes without starting one of its own.
    const int front = AddWindow(30, 0, 10, 10, {ImagePart(Blue3, 0, 0, 3)});
    const int back = AddWindow(0, 0, 10, 10, {ImagePart(Red4, 0, 0, 1)});
    // The window added last is at the back and is drawn first. The other way round, the front
    // window would find no red in the layer to flush.
    Comp.RedrawAllWindows();
    EXPECT_TRUE(AllPixelsAre(WindowBitmap(back), Fuchsia));
    EXPECT_EQ(WindowAt(front, 0, 0), Blue);
    EXPECT_EQ(WindowAt(front, 3, 0), Red);
    EXPECT_EQ(WindowAt(front, 3, 3), Red);
    EXPECT_EQ(WindowAt(front, 5, 5), Fuchsia);
    EXPECT_EQ(Scene.At(33, 3), Red);
    EXPECT_EQ(Layer.Width(), 10);
    EXPECT_EQ(Layer.Height(), 10);
}

// The old layer has another size and is full of blue, and mode 1 must replace both: (0, 0) has to
// be clFuchsia again. The picture at (9, 4) ends on (11, 6), the last pixel of 12 by 7, so a layer
// one pixel short would lose it.
TEST_F(ModesTest, Mode1GivesTheLayerTheWindowSize) {
    Layer = Bitmap(40, 3, Blue);
    const int w = AddWindow(0, 0, 12, 7, {ImagePart(Blue3, 9, 4, 1), ImagePart(NONFILE, 0, 0, 3)});
    Comp.DrawWindow(w, AllParts, true, StateAll);
    EXPECT_EQ(Layer.Width(), 12);
    EXPECT_EQ(Layer.Height(), 7);
    EXPECT_EQ(Layer.At(0, 0), Fuchsia);
    EXPECT_EQ(Layer.At(11, 6), Blue);
    // The NONFILE mode 3 part is skipped, so nothing reached the bitmap.
    EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), Fuchsia));
}

// A picture that did not load is an empty one: its part's extent is its corner plus zero.
TEST_F(ModesTest, PictureThatDidNotLoadCoversNothingButKeepsTheLayerSteps) {
    // Two ways to have no picture: a bitmap of 0 by 0 and a file entry without one. Unlike a
    // NONFILE part, which is skipped, both still take their layer step.
    const int empty = AddPicture(0, 0, 0, true);
    Model.SkinFiles.push_back(SkinFile{});  // no bitmap at all
    const int none = static_cast<int>(Model.SkinFiles.size()) - 1;
    for (const int missing : {empty, none}) {
        SCOPED_TRACE(missing == empty ? "empty bitmap" : "no bitmap");
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        // This blue would show at (1, 1) of the window if mode 1 left the old layer alone because
        // its picture is missing.
        Layer = Bitmap(3, 3, Blue);
        Data plain = ImagePart(missing, 1, 1);
        // Drawing has to overwrite these with corner plus zero, so 77 or 88 left in place would
        // mean that the part was skipped.
        plain.Right = 77;
        plain.Bottom = 88;
        const int w = AddWindow(0, 0, 10, 10,
                                {plain, ImagePart(missing, 0, 0, 1), ImagePart(Red4, 5, 5, 2),
                                 ImagePart(missing, 2, 2, 3)});
        Comp.DrawWindow(w, AllParts, true, StateAll);
        EXPECT_EQ(Reach(w, 0).Right, 1);
        EXPECT_EQ(Reach(w, 0).Bottom, 1);
        EXPECT_EQ(WindowAt(w, 1, 1), Fuchsia);  // nothing from the old layer
        EXPECT_EQ(WindowAt(w, 5, 5), Red);      // flushed by the last part
        EXPECT_EQ(Reach(w, 3).Right, 2);
        EXPECT_EQ(Reach(w, 3).Bottom, 2);
    }
}

}  // namespace
}  // namespace quillon::test
