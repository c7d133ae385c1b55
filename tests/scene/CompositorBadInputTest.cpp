// Indexes and coordinates that name nothing: the part draws nothing, and nothing is read
// or written outside a bitmap or a container. Run under the sanitizers as well.
#include <climits>
#include <vector>

#include "CompositorFixture.h"

namespace quillon::test {
namespace {

// Puts indexes and coordinates that name nothing into a small skin, draws it through the
// compositor, and checks the pixels and what the host was told. A fixture window starts out all
// Fuchsia, so Fuchsia afterwards means nothing was drawn, while Black means a part was drawn with
// the colour read for a chip pixel that does not exist. Blue belongs to the one valid picture.
constexpr Pixel Blue = PixelOf(0, 0, 200);
constexpr Pixel Black = 0;

class BadInputTest : public CompositorTest {
protected:
    int Blue3 = -1;
    // The order matters: the blue picture is added first and becomes file 0, which the table below
    // names by number, and the chip becomes file 1. There is one text style, so only style 0
    // exists.
    BadInputTest() {
        Blue3 = AddPicture(3, 3, Blue, false);
        AddChip();
        Model.ChipColors[0] = static_cast<int>(Rgb(1, 1, 1));
        Model.StrFonts.push_back({"Face", "Hi", 0, 500, -500});  // chip pixel far outside
    }
};

TEST_F(BadInputTest, PartsNamingNothingDrawNothing) {
    struct Case {
        const char* Name;
        Data Part;
        Pixel Everywhere;  // what the whole window bitmap holds afterwards
    };
    const int big = INT_MAX;
    const Case cases[] = {
        {"picture beyond the files", ImagePart(99, 0, 0), Fuchsia},
        {"STRING as a picture", ImagePart(STRING, 0, 0), Fuchsia},
        {"layer start beyond the files", ImagePart(99, 0, 0, 1), Fuchsia},
        {"flush beyond the files", ImagePart(-7, 0, 0, 3), Fuchsia},
        {"mascot picture beyond the files", ImagePart(1000, 0, 0, 4), Fuchsia},
        {"negative mode", Data{0, 0, 0, -1, NONFILE, NONFILE, 4, 4}, Fuchsia},
        {"chip colour 16", FillPart(5, 16, 0, {0, 0, 4, 4}), Fuchsia},
        {"chip colour -1", FillPart(6, -1, 0, {0, 0, 4, 4}), Fuchsia},
        {"chip colour beyond", FillPart(7, big, 0, {0, 0, 4, 4}), Fuchsia},
        {"style beyond", TextPart(10, 0, 0, 9, 5), Fuchsia},
        {"style -1", TextPart(11, 0, 0, 9, -1), Fuchsia},
        {"picture at the far end", ImagePart(0, big, big), Fuchsia},
        {"picture at the near end", ImagePart(0, INT_MIN, INT_MIN), Fuchsia},
        {"fill beyond every edge", FillPart(6, 0, 0, {INT_MIN, INT_MIN, big, big}),
         PixelOf(1, 1, 1)},
        {"fill upside down", FillPart(6, 0, 0, {4, 4, 0, 0}), Fuchsia},
        {"chip pixel right of the chip", FillPart(8, 32, 0, {0, 0, 8, 8}), Black},
        {"chip pixel above the chip", FillPart(9, 0, -1, {0, 0, 8, 8}), Black},
        {"chip pixel far off", FillPart(8, big, INT_MIN, {0, 0, 8, 8}), Black},
        {"text colour from outside the chip", TextPart(11, 0, 0, 30, 0), Black},
        {"text far off", TextPart(10, big, INT_MIN, 9, 0), Fuchsia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The three lists are cleared together because a window's index must mean the same window
        // in each; the new window is then number 0 again.
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        const int w = AddWindow(0, 0, 8, 8, {c.Part});
        Comp.DrawWindow(w, AllParts, true, StateNormal);
        // Hover and pressed redraw part 0 over the first result, so the expected colour has to
        // hold after all three draws.
        Comp.DrawWindow(w, 0, false, StateHover);
        Comp.DrawWindow(w, 0, false, StatePressed);
        EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), c.Everywhere));
        // The host is not reset between cases, so one report would fail every later case too. Even
        // mode -1 must not be reported.
        EXPECT_TRUE(Host.UnknownModes.empty());
    }
}

TEST_F(BadInputTest, ExtentOfAFarPictureSaturates) {
    // The picture is 3 by 3. Its right edge, INT_MAX - 1 + 3, would overflow and is held at
    // INT_MAX; its bottom edge, INT_MIN + 3, fits and stays exact.
    const int w = AddWindow(0, 0, 8, 8, {ImagePart(Blue3, INT_MAX - 1, INT_MIN)});
    Comp.DrawWindow(w, AllParts, true, StateNormal);
    EXPECT_EQ(Reach(w, 0).Right, INT_MAX);
    EXPECT_EQ(Reach(w, 0).Bottom, INT_MIN + 3);
}

TEST_F(BadInputTest, FeedbackPicturesNamingNothingDrawNothing) {
    const int w = AddWindow(0, 0, 8, 8, {ImagePart(Blue3, 0, 0, 0, 99, -9)});
    Comp.DrawWindow(w, AllParts, true, StateNormal);
    // Wipes the blue of the normal draw, so that what is found after each state comes from that
    // state's draw alone. The loop wipes again at its end for the same reason.
    FillAll(WindowBitmap(w), Fuchsia);
    for (const PartState state :
         {StateHover, StatePressed, static_cast<PartState>(7), static_cast<PartState>(-5)}) {
        SCOPED_TRACE(static_cast<int>(state));
        Comp.DrawWindow(w, 0, false, state);
        // States other than hover and pressed show the normal picture.
        const bool normal = state != StateHover && state != StatePressed;
        EXPECT_EQ(WindowAt(w, 0, 0), normal ? Blue : Fuchsia);
        FillAll(WindowBitmap(w), Fuchsia);
    }
    // The window has a single part, number 0.
    Comp.DrawWindow(w, 5, false, StateHover);  // no such part
    Comp.DrawWindow(w, -7, false, StateHover);
    EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), Fuchsia));
}

TEST_F(BadInputTest, MissingChipPictureReadsBlack) {
    struct Case {
        const char* Name;
        int ChipIndex;
    };
    const int empty = AddPicture(0, 0, 0, true);
    // Unlike the empty picture above, which has a bitmap of no size, this entry has no bitmap
    // object at all.
    Model.SkinFiles.push_back(SkinFile{});
    const int none = static_cast<int>(Model.SkinFiles.size()) - 1;
    const Case cases[] = {{"no chip yet", -1},
                          {"beyond the files", 99},
                          {"empty picture", empty},
                          {"no bitmap", none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Model.WindowList.clear();
        Model.WindowBitmaps.clear();
        Model.WindowOrder.clear();
        Model.ColorChipIndex = c.ChipIndex;
        // The two fills split the window between them, mode 8 on columns 0 and 1 and mode 9 on
        // columns 2 and 3, so the window is black all over only if both modes painted.
        const int w = AddWindow(0, 0, 4, 4,
                                {FillPart(8, 0, 0, {0, 0, 2, 4}), FillPart(9, 0, 0, {2, 0, 4, 4})});
        Comp.DrawWindow(w, AllParts, true, StateNormal);
        EXPECT_TRUE(AllPixelsAre(WindowBitmap(w), Black));
    }
}

TEST_F(BadInputTest, WindowIndexesNamingNothingAreIgnored) {
    const int w = AddWindow(0, 0, 8, 8, {ImagePart(Blue3, 0, 0)});
    // A window in the list without a bitmap, and order entries naming no window.
    vWindow orphan;
    orphan.Width = orphan.Height = 8;
    orphan.Visible = true;
    Model.WindowList.push_back(orphan);
    Model.WindowOrder.push_back(1);
    Model.WindowOrder.push_back(99);
    // The order is now UINT_MAX, 0, 1, 99: only 0 names a window that can be drawn.
    Model.WindowOrder.push_front(UINT_MAX);
    Model.WindowBitmaps.push_back(nullptr);
    // With this second null the bitmaps outnumber the windows: 1 is a window with a null bitmap,
    // and 2 a null bitmap with no window.
    Model.WindowBitmaps.push_back(nullptr);

    for (const int window : {-1, 1, 2, 99, INT_MIN}) {
        Comp.DrawWindow(window, AllParts, true, StateNormal);
        Comp.DrawWindow(window, 0, false, StateHover);
    }
    Comp.DrawWindow(w, AllParts, true, StateNormal);  // repairs past the orphans
    Comp.RedrawAllWindows();
    EXPECT_EQ(Scene.At(0, 0), Blue);
    // The maximum is 2, matching the windows in the list and not the four entries of the order.
    EXPECT_EQ(Host.Progress.front(), "start 2");
    EXPECT_EQ(Host.Progress.back(), "end");
}

TEST_F(BadInputTest, EmptyWindowAndEmptySceneAreHarmless) {
    Scene = Bitmap();
    Model.Backdrop.reset();
    // The parts have sizes of their own, but the window has none, so picture, text and fill all
    // meet a bitmap without pixels. Modes 1 and 3 take the same parts through the layer, which
    // must stay empty.
    const int w = AddWindow(3, 3, 0, 0,
                            {ImagePart(Blue3, 0, 0, 1), ImagePart(Blue3, 0, 0, 3),
                             TextPart(10, 0, 0, 9, 0), FillPart(6, 0, 0, {0, 0, 5, 5})});
    Model.StrFonts[0].ChipX = 0;
    Comp.DrawWindow(w, AllParts, true, StateNormal);
    Comp.RedrawAllWindows();
    EXPECT_TRUE(WindowBitmap(w).Empty());
    EXPECT_TRUE(Layer.Empty());
    // With no scene there is no area that could have changed, so the host must hear of none.
    EXPECT_TRUE(Host.ChangedRects.empty());
}

}  // namespace
}  // namespace quillon::test
