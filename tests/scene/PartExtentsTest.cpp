// How far a drawn part reaches is kept beside the model: the definitions' parts stay as they
// were given, and a fresh set of windows starts from what the definitions say.
#include "CompositorFixture.h"
#include "scene/UnsettledTags.h"

namespace quillon::test {
namespace {

class ExtentsTest : public CompositorTest {};

TEST_F(ExtentsTest, DrawingLeavesThePartsAsGivenAndKeepsTheReachApart) {
    const int big = AddPicture(6, 4, PixelOf(9, 9, 9), false);
    const int hover = AddPicture(3, 2, PixelOf(8, 8, 8), false);
    Data button = ImagePart(big, 1, 2, 0, hover);
    button.Right = 77;
    button.Bottom = 88;
    const Data fill = FillPart(5, 0, NONFILE, {0, 0, 2, 2});
    const int w = AddWindow(0, 0, 12, 12, {button, fill});
    // Before any drawing the definitions' edges are all there is.
    EXPECT_EQ(Reach(w, 0), (PartExtent{77, 88}));

    Comp.DrawWindow(w, AllParts, true, StateAll);
    EXPECT_EQ(Reach(w, 0), (PartExtent{7, 6}));
    Comp.DrawWindow(w, 0, false, StateHover);
    EXPECT_EQ(Reach(w, 0), (PartExtent{4, 4}));
    EXPECT_EQ(Reach(w, 1), (PartExtent{2, 2}));  // a fill reaches as it is given
    EXPECT_EQ(Model.WindowList[w].Parts[0], button);
    EXPECT_EQ(Model.WindowList[w].Parts[1], fill);

    // Windows read afresh have not been drawn.
    Comp.ForgetWindows();
    EXPECT_EQ(Reach(w, 0), (PartExtent{77, 88}));
}

// The scene's tags left out while a window is drawn again and again, found when asked.
TEST_F(ExtentsTest, UnsettledTagsComeFromTheWindowOrWhatLiesUnder) {
    const int w = AddWindow(4, 4, 4, 4, {});
    Bitmap& b = WindowBitmap(w);
    FillAll(b, Fuchsia);
    b.Row(1)[1] = PixelOf(5, 5, 5);
    SourcePlane* plane = Sources.WindowTags(static_cast<std::size_t>(w), b);
    ASSERT_NE(plane, nullptr);
    plane->Row(1)[1] = PartTag(0, PictureSlot::Hover);
    SourcePlane under;
    under.SetSize(SceneWidth, SceneHeight);
    under.Row(6)[6] = 42;
    const SourceTag shown = PartTag(0, PictureSlot::Hover) | WindowTag(static_cast<std::size_t>(w));
    struct Case {
        const char* Name;
        Rect Area;
        bool WithUnder;
        int X, Y;
        bool Found;
        SourceTag Tag;
    };
    const Rect all{0, 0, SceneWidth, SceneHeight};
    const Case cases[] = {
        {"the window's own pixel", all, false, 5, 5, true, shown},
        {"its key colour: the plane holds it", all, false, 6, 6, false, 0},
        {"its key colour over what lies under", all, true, 6, 6, true, 42},
        {"beyond the window, under", all, true, 20, 20, true, 0},
        {"beyond the window, no under", all, false, 20, 20, false, 0},
        {"outside the area", Rect{0, 0, 5, 5}, true, 5, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SourceTag tag = 7;
        const UnsettledTags unsettled{c.Area, w, c.WithUnder ? &under : nullptr};
        EXPECT_EQ(UnsettledTagAt(Model, Sources, unsettled, c.X, c.Y, tag), c.Found);
        if (c.Found) {
            EXPECT_EQ(tag, c.Tag);
        }
    }
    SourceTag tag = 0;
    EXPECT_FALSE(UnsettledTagAt(Model, Sources, UnsettledTags{all, -1, &under}, 6, 6, tag));
}

}  // namespace
}  // namespace quillon::test
