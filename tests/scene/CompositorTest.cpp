// Rebuilds, scene repair, snapshots, feedback, failures and the full redraw.
#include <climits>
#include <string>
#include <vector>

#include "CompositorFixture.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/MulDiv.h"
#include "scene/Compositor.h"

namespace quillon::test {
namespace {

// Drives the compositor through DrawWindow and RedrawAllWindows and checks the window bitmaps, the
// scene and what Host recorded about progress, changed rectangles and unknown modes. Solid fills
// and small pictures in different colours let a pixel tell which window or part was drawn there
// last. A full redraw follows WindowOrder from back to front, a rebuild with StateNormal also
// repairs the scene around the window, and feedback draws a single part over the kept bitmap. One
// table tests MulDiv alone.
constexpr Pixel Red = PixelOf(200, 0, 0);
constexpr Pixel Blue = PixelOf(0, 0, 200);
constexpr Pixel Green = PixelOf(0, 200, 0);
constexpr Pixel Stale = PixelOf(9, 9, 9);  // on the scene before a draw

// Solid fills named by chip colour index.
constexpr Color Chip[] = {Rgb(10, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0), Rgb(40, 0, 0)};
// The pixel a fill with chip colour i leaves in a bitmap; i must be 0 to 3, the entries of Chip.
constexpr Pixel ChipPixel(int i) { return ColorToPixel(Chip[i]); }

class BehaviourTest : public CompositorTest {
protected:
    BehaviourTest() {
        // Expectations use Chip and not the model's copy, so a test can change Model.ChipColors
        // without moving what it expects.
        for (int i = 0; i < 4; ++i) Model.ChipColors[i] = static_cast<int>(Chip[i]);
    }
    // Mode 6 writes its rectangle solid, in window coordinates with right and bottom excluded: {0,
    // 0, 2, 2} covers 2 by 2 pixels.
    static Data Fill(int chip, Rect r) { return FillPart(6, chip, NONFILE, r); }
};

// The result is -1 both for a zero divisor and for a quotient that does not fit an int, such as
// INT_MIN / -1, so it cannot be told from a rounded -1 like that of -1 * 1 / 2. Halves move away
// from zero: 7 / -2 is -3.5 and gives -4. INT_MAX * 2 / 2 must come back as INT_MAX, so the
// product needs more than 32 bits.
TEST(MulDivTest, RoundsHalfAwayFromZero) {
    struct Case {
        int A, B, C, Expected;
    };
    const Case cases[] = {
        {9, 96, 72, 12},
        {9, 120, 72, 15},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {7, 1, -2, -4},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {5, 1, 0, -1},
        {INT_MAX, INT_MAX, 1, -1},
        {INT_MAX, 2, 2, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " * " << c.B << " / " << c.C);
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected);
    }
}

// Windows 0 and 2 overlap from 10 to 19 in both directions, so (15, 15) shows which was drawn
// last. The hidden window 1 counts neither as a progress step nor as a changed rectangle.
TEST_F(BehaviourTest, FullRedrawGoesBackToFrontWithProgress) {
    struct Case {
        const char* Name;
        std::list<unsigned> Order;
        Pixel Overlap;
    };
    const Case cases[] = {
        {"window 0 in front", {0, 1, 2}, ChipPixel(0)},
        {"window 2 in front", {2, 1, 0}, ChipPixel(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        Host.Progress.clear();
        Host.ChangedRects.clear();
        FillAll(Scene, Stale);
        AddWindow(0, 0, 20, 20, {Fill(0, {0, 0, 20, 20})});
        const int hidden = AddWindow(5, 5, 20, 20, {Fill(1, {0, 0, 20, 20})}, false);
        AddWindow(10, 10, 20, 20, {Fill(2, {0, 0, 20, 20})});
        // A marker colour: its one part would paint chip colour 1 over the green if the full
        // redraw built the hidden window.
        FillAll(WindowBitmap(hidden), Green);
        // Set after the AddWindow calls, because adding a window gives it a place in the order
        // too.
        Model.WindowOrder = c.Order;

        Comp.RedrawAllWindows();

        EXPECT_EQ(Host.Progress, (std::vector<std::string>{"start 2", "step", "step", "end"}));
        EXPECT_EQ(Scene.At(15, 15), c.Overlap);
        EXPECT_EQ(Scene.At(2, 2), ChipPixel(0));
        EXPECT_EQ(Scene.At(28, 28), ChipPixel(2));
        // No repair: what the caller left outside the windows stays.
        EXPECT_EQ(Scene.At(60, 40), Stale);
        EXPECT_TRUE(AllPixelsAre(WindowBitmap(hidden), Green));
        // The end of the list is drawn first: with {2, 1, 0} that is window 0, so its rectangle is
        // reported before that of window 2.
        const Rect first = c.Order.back() == 0 ? Rect{0, 0, 20, 20} : Rect{10, 10, 30, 30};
        const Rect last = c.Order.front() == 0 ? Rect{0, 0, 20, 20} : Rect{10, 10, 30, 30};
        EXPECT_EQ(Host.ChangedRects, (std::vector<Rect>{first, last}));
    }
}

// The windows have no parts; their bitmaps are filled by hand, so a scene pixel names the window
// it came from. Front covers 0 to 19, hidden 10 to 29 and back 15 to 34. The repair puts the
// backdrop into the hidden window's rectangle and the visible windows over it, the front one on
// top.
TEST_F(BehaviourTest, HiddenWindowRebuiltRepairsTheSceneAndKeepsItsBitmap) {
    const int front = AddWindow(0, 0, 20, 20, {});
    const int hidden = AddWindow(10, 10, 20, 20, {}, false);
    const int back = AddWindow(15, 15, 20, 20, {});
    FillAll(WindowBitmap(front), Blue);
    FillAll(WindowBitmap(hidden), Green);
    FillAll(WindowBitmap(back), Red);
    FillAll(Scene, Stale);

    Comp.DrawWindow(hidden, AllParts, true, StateNormal);

    EXPECT_TRUE(AllPixelsAre(WindowBitmap(hidden), Green));
    EXPECT_EQ(Scene.At(12, 12), Blue);  // the front window over the back one
    EXPECT_EQ(Scene.At(17, 17), Blue);
    EXPECT_EQ(Scene.At(25, 25), Red);
    EXPECT_EQ(Scene.At(12, 25), BackdropPixel);  // under the hidden window, no other
    EXPECT_EQ(Scene.At(2, 2), Blue);             // others are drawn whole
    EXPECT_EQ(Scene.At(32, 32), Red);
    EXPECT_EQ(Scene.At(60, 5), Stale);  // the backdrop only under the window
    // Calling front() on an empty vector is undefined, so the test must stop before the next line.
    ASSERT_FALSE(Host.ChangedRects.empty());
    EXPECT_EQ(Host.ChangedRects.front(), (Rect{10, 10, 30, 30}));
}

// A rebuild leaves the window on top although it is the back one: (15, 15) belongs to the front
// window before it and to the rebuilt one after it. The reports show the steps: the repaired
// rectangle, the neighbour, then the window itself.
TEST_F(BehaviourTest, RebuiltWindowStandsOverItsNeighbours) {
    AddWindow(0, 0, 20, 20, {Fill(0, {0, 0, 20, 20})});
    const int back = AddWindow(10, 10, 20, 20, {Fill(1, {0, 0, 20, 20})});
    Comp.RedrawAllWindows();
    ASSERT_EQ(Scene.At(15, 15), ChipPixel(0));
    // Drops the reports of the full redraw, so the list checked below holds those of the rebuild
    // alone.
    Host.ChangedRects.clear();

    Comp.DrawWindow(back, AllParts, true, StateNormal);

    EXPECT_EQ(Scene.At(15, 15), ChipPixel(1));
    EXPECT_EQ(Scene.At(5, 5), ChipPixel(0));
    EXPECT_EQ(Host.ChangedRects,
              (std::vector<Rect>{{10, 10, 30, 30}, {0, 0, 20, 20}, {10, 10, 30, 30}}));
}

// The part does have a hover picture to draw, so it is the hidden state that keeps bitmap, scene
// and reports unchanged.
TEST_F(BehaviourTest, HiddenWindowIgnoresFeedback) {
    const int red4 = AddPicture(4, 4, Red, true);
    const int w = AddWindow(0, 0, 10, 10, {ImagePart(NONFILE, 0, 0, 0, red4)}, false);
    FillAll(Scene, Stale);
    Comp.DrawWindow(w, 0, false, StateHover);
    EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), Fuchsia));
    EXPECT_TRUE(AllPixelsAre(Scene, Stale));
    EXPECT_TRUE(Host.ChangedRects.empty());
}

// Feedback draws on the bitmap as it stands, without clearing it. The normal picture at (2, 2) has
// its hole at (3, 3); the hover picture covers 2 to 4 with its hole at (2, 2), so red stays there
// and at (5, 5). The part's extent follows the picture drawn last: 2 + 3 = 5 for hover, 2 + 2 = 4
// for pressed and 2 + 4 = 6 for normal.
TEST_F(BehaviourTest, HoverDrawsOverTheNormalPictureAndOnlyThatPart) {
    const int normal = AddPicture(4, 4, Red, true);
    PictureOf(normal).Row(1)[1] = Fuchsia;
    const int hover = AddPicture(3, 3, Green, true);
    PictureOf(hover).Row(0)[0] = Fuchsia;
    const int pressed = AddPicture(2, 2, Blue, false);
    const int w = AddWindow(4, 4, 12, 12,
                            {ImagePart(normal, 2, 2, 0, hover, pressed), Fill(0, {8, 8, 10, 10})});
    Comp.DrawWindow(w, AllParts, true, StateAll);
    // A later fill with a new colour shows whether feedback drew that part again.
    Model.ChipColors[0] = static_cast<int>(Chip[3]);
    Host.ChangedRects.clear();

    Comp.DrawWindow(w, 0, false, StateHover);
    EXPECT_EQ(WindowAt(w, 2, 2), Red);    // the hover picture's clFuchsia shows the normal one
    EXPECT_EQ(WindowAt(w, 3, 3), Green);  // over the normal picture's clFuchsia pixel
    EXPECT_EQ(WindowAt(w, 4, 4), Green);
    EXPECT_EQ(WindowAt(w, 5, 5), Red);
    EXPECT_EQ(Reach(w, 0).Right, 5);
    EXPECT_EQ(Reach(w, 0).Bottom, 5);
    EXPECT_EQ(WindowAt(w, 8, 8), ChipPixel(0));
    EXPECT_EQ(Scene.At(4 + 4, 4 + 4), Green);
    // The report names the whole window though one part changed.
    EXPECT_EQ(Host.ChangedRects, (std::vector<Rect>{{4, 4, 16, 16}}));

    // Pressed goes over the hover picture with no return to normal between them; its blue at (3,
    // 3) is what the normal picture's hole shows later.
    Comp.DrawWindow(w, 0, false, StatePressed);
    EXPECT_EQ(WindowAt(w, 2, 2), Blue);
    EXPECT_EQ(Reach(w, 0).Right, 4);

    // Taken back: the normal picture over both, its clFuchsia pixel keeping what lies below.
    Comp.DrawWindow(w, 0, false, StateNormal);
    EXPECT_EQ(WindowAt(w, 2, 2), Red);
    EXPECT_EQ(WindowAt(w, 4, 4), Red);
    EXPECT_EQ(WindowAt(w, 3, 3), Blue);
    EXPECT_EQ(Reach(w, 0).Right, 6);
    EXPECT_EQ(WindowAt(w, 8, 8), ChipPixel(0));
}

// The bitmap as it stood at the snapshot point is put back once the window has gone to the scene.
// So window pixel (6, 6) is filled on the scene, at (16, 16), but stays clFuchsia in the bitmap.
TEST_F(BehaviourTest, PartsAfterASnapshotPointReachTheSceneButNotTheBitmap) {
    const int blue3 = AddPicture(3, 3, Blue, false);
    const int hover = AddPicture(3, 3, Green, false);
    const int w = AddWindow(
        10, 10, 10, 10, {ImagePart(blue3, 0, 0, 0, hover), SnapshotPoint(), Fill(0, {5, 5, 8, 8})});
    Comp.RedrawAllWindows();
    EXPECT_EQ(WindowAt(w, 0, 0), Blue);
    EXPECT_EQ(WindowAt(w, 6, 6), Fuchsia);
    EXPECT_EQ(Scene.At(16, 16), ChipPixel(0));

    // Feedback on an earlier part draws the parts after the snapshot point again.
    FillAll(Scene, Stale);
    Comp.DrawWindow(w, 0, false, StateHover);
    EXPECT_EQ(Scene.At(10, 10), Green);
    EXPECT_EQ(Scene.At(16, 16), ChipPixel(0));
    // The hover picture belongs to a part before the snapshot point, so it is in the snapshot and
    // stays.
    EXPECT_EQ(WindowAt(w, 0, 0), Green);
    EXPECT_EQ(WindowAt(w, 6, 6), Fuchsia);
}

// A later snapshot point replaces the earlier one. If the first counted, the fill at (2, 0) would
// be missing from the bitmap as well as the one at (4, 0).
TEST_F(BehaviourTest, OnlyTheLastSnapshotPointCounts) {
    const int w = AddWindow(0, 0, 8, 4,
                            {Fill(0, {0, 0, 2, 2}), SnapshotPoint(), Fill(1, {2, 0, 4, 2}),
                             SnapshotPoint(), Fill(2, {4, 0, 6, 2})});
    Comp.RedrawAllWindows();
    EXPECT_EQ(WindowAt(w, 0, 0), ChipPixel(0));
    EXPECT_EQ(WindowAt(w, 2, 0), ChipPixel(1));
    EXPECT_EQ(WindowAt(w, 4, 0), Fuchsia);
    EXPECT_EQ(Scene.At(0, 0), ChipPixel(0));
    EXPECT_EQ(Scene.At(2, 0), ChipPixel(1));
    EXPECT_EQ(Scene.At(4, 0), ChipPixel(2));
}

// BUFFEREXPORT takes the place of the pressed picture, so the hover picture is shown for both
// states. The snapshot is taken before that picture is drawn, so the green reaches the scene but
// does not stay in the bitmap.
TEST_F(BehaviourTest, PressingASnapshotPartShowsItsHoverPicture) {
    const int normal = AddPicture(4, 4, Red, false);
    const int hover = AddPicture(2, 2, Green, false);
    Data button = ImagePart(normal, 4, 0, 0, hover, BUFFEREXPORT);
    const int w = AddWindow(0, 0, 10, 10, {Fill(0, {0, 0, 2, 2}), button, Fill(1, {0, 6, 2, 8})});
    Comp.RedrawAllWindows();
    // Its hover is not NONFILE, so a full redraw takes no snapshot there.
    EXPECT_EQ(WindowAt(w, 4, 0), Red);
    EXPECT_EQ(WindowAt(w, 0, 6), ChipPixel(1));

    // The second round relies on the first having put the bitmap back.
    for (const PartState state : {StatePressed, StateHover}) {
        SCOPED_TRACE(state == StatePressed ? "pressed" : "hovered");
        FillAll(Scene, Stale);
        Comp.DrawWindow(w, 1, false, state);
        EXPECT_EQ(Scene.At(4, 0), Green);
        // The hover picture is 2 wide and covers columns 4 and 5, so column 6 keeps the normal
        // red.
        EXPECT_EQ(Scene.At(6, 0), Red);
        EXPECT_EQ(Scene.At(0, 6), ChipPixel(1));  // after the snapshot: drawn again
        EXPECT_EQ(Reach(w, 1).Right, 6);
        EXPECT_EQ(WindowAt(w, 4, 0), Red);  // the bitmap is put back
    }
}

// The window stops at the bad part, index 3, and does not reach the scene, while the redraw as a
// whole still counts its step and runs to the end.
TEST_F(BehaviourTest, UnknownModeStopsTheWindowWithAMessage) {
    // Set first, so that the false found after the redraw is the compositor's doing.
    Model.SkinLoaded = true;
    Data bad = Fill(0, {0, 0, 1, 1});
    bad.Mode = 12;
    const int broken = AddWindow(0, 0, 10, 10,
                                 {Fill(0, {0, 0, 2, 2}), SnapshotPoint(), Fill(1, {2, 0, 4, 2}),
                                  bad, Fill(2, {4, 0, 6, 2})});
    AddWindow(20, 0, 10, 10, {Fill(3, {0, 0, 10, 10})});

    Comp.RedrawAllWindows();

    // The message is compared as code page 932 bytes, so the UTF-8 literal is converted first.
    EXPECT_EQ(UnknownModeMessage(Messages::Designed()),
              Utf8ToCp932("setting.txtｴﾗｰ　書き換えましたね？\n ﾓｰﾄﾞは0～8よ"));
    // Window index, then part index; the snapshot point counts as a part.
    EXPECT_EQ(Host.UnknownModes, (std::vector<std::pair<int, int>>{{broken, 3}}));
    EXPECT_FALSE(Model.SkinLoaded);
    EXPECT_EQ(Scene.At(0, 0), BackdropPixel);
    EXPECT_EQ(Scene.At(2, 0), BackdropPixel);
    // This window was added second and lies behind, so it was drawn before the broken one failed.
    EXPECT_EQ(Scene.At(25, 5), ChipPixel(3));
    // What was drawn stays, the snapshot is not put back, nothing after the bad part.
    EXPECT_EQ(WindowAt(broken, 0, 0), ChipPixel(0));
    EXPECT_EQ(WindowAt(broken, 2, 0), ChipPixel(1));
    EXPECT_EQ(WindowAt(broken, 4, 0), Fuchsia);
    EXPECT_EQ(Host.Progress, (std::vector<std::string>{"start 2", "step", "step", "end"}));

    Comp.RedrawAllWindows();
    // A second redraw reports the mode again: a cleared SkinLoaded does not stop the compositor
    // from drawing.
    EXPECT_EQ(Host.UnknownModes.size(), 2u);
}

// Without a snapshot point, feedback draws just the part it was asked for, so the bad part at
// index 1 is not looked at and the skin stays loaded. The red pixel shows that the hover picture
// was drawn all the same.
TEST_F(BehaviourTest, UnknownModeIsNotReachedByPlainFeedback) {
    const int red4 = AddPicture(4, 4, Red, false);
    Data bad = Fill(0, {0, 0, 1, 1});
    bad.Mode = 99;
    const int w = AddWindow(0, 0, 10, 10, {ImagePart(NONFILE, 0, 0, 0, red4), bad});
    Model.SkinLoaded = true;
    Comp.DrawWindow(w, 0, false, StateHover);
    EXPECT_TRUE(Host.UnknownModes.empty());
    EXPECT_TRUE(Model.SkinLoaded);
    EXPECT_EQ(Scene.At(0, 0), Red);
}

// The window at (-5, -3) shows 5 by 7 of its 10 by 10 pixels, hence {0, 0, 5, 7}. The far one
// starts at INT_MAX - 2, where left plus width does not fit an int; it lies off the scene and adds
// no rectangle of its own.
TEST_F(BehaviourTest, ChangedAreasAreClippedToTheScene) {
    const int w = AddWindow(-5, -3, 10, 10, {Fill(0, {0, 0, 10, 10})});
    const int far = AddWindow(INT_MAX - 2, 0, 10, 10, {Fill(0, {0, 0, 10, 10})});
    Comp.DrawWindow(w, AllParts, true, StateAll);
    // StateNormal repairs the scene, so the first window is put there and reported again; StateAll
    // above gave a single report.
    Comp.DrawWindow(far, AllParts, true, StateNormal);
    EXPECT_EQ(Host.ChangedRects, (std::vector<Rect>{{0, 0, 5, 7}, {0, 0, 5, 7}}));
    EXPECT_EQ(Scene.At(4, 6), ChipPixel(0));
}

}  // namespace
}  // namespace quillon::test
