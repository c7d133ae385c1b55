// Feedback puts on the scene only what changed in the window since it was last put there:
// the scene comes out, step for step, as putting the whole window there every time makes it.
#include <functional>
#include <vector>

#include "CompositorFixture.h"

namespace quillon::test {
namespace {

class FeedbackSceneTest : public CompositorTest {
protected:
    // Runs the steps from a fresh full drawing, once forgetting before each step what the
    // scene shows (every window then goes on it whole) and once not; the scenes after each.
    std::vector<Bitmap> ScenesAfter(const std::vector<std::function<void()>>& steps, bool forget) {
        FillAll(Scene, BackdropPixel);
        Comp.ForgetWindows();
        Comp.RedrawAllWindows();
        std::vector<Bitmap> scenes;
        for (const auto& step : steps) {
            if (forget) Comp.ForgetFeedback();
            step();
            scenes.push_back(Scene);
        }
        return scenes;
    }
};

TEST_F(FeedbackSceneTest, StepsShowWhatWholeWindowsShow) {
    const Pixel red = PixelOf(200, 0, 0), green = PixelOf(0, 200, 0), blue = PixelOf(0, 0, 200);
    const int a = AddPicture(4, 4, red, true), aHover = AddPicture(4, 4, green, true);
    PictureOf(aHover).Row(2)[2] = Fuchsia;
    const int s = AddPicture(4, 4, blue, false), sHover = AddPicture(3, 3, green, false);
    const int b = AddPicture(5, 3, PixelOf(9, 9, 9), true), bHover = AddPicture(5, 3, red, true);
    // A, then a snapshot point with a hover picture of its own (taken only when it is lit),
    // a fill after it, and another window over part of the first.
    const int w =
        AddWindow(2, 2, 16, 10,
                  {ImagePart(a, 0, 0, 0, aHover), ImagePart(s, 6, 0, 0, sHover, BUFFEREXPORT),
                   FillPart(6, 0, NONFILE, {0, 6, 12, 9}), ImagePart(b, 11, 4, 0, bHover)});
    const int v = AddWindow(10, 6, 8, 8, {ImagePart(b, 1, 1, 0, bHover)});
    Comp.RedrawAllWindows();
    const auto draw = [this](int window, int part, PartState state) {
        return [=, this] { Comp.DrawWindow(window, part, false, state); };
    };
    const auto move = [this](int window, int from, int to, PartState state) {
        return [=, this] { Comp.MoveFeedback(window, from, to, state); };
    };
    const std::vector<std::function<void()>> steps{
        draw(w, 0, StateHover),    draw(w, 0, StateNormal),   draw(w, 1, StateHover),
        draw(w, 0, StateHover),    move(w, 0, 3, StateHover), move(w, 3, 0, StatePressed),
        draw(v, 0, StateHover),    draw(w, 0, StateHover),    move(w, 0, 1, StateHover),
        move(w, 1, 3, StateHover), draw(w, 3, StateNormal),   draw(w, 3, StatePressed),
    };
    const std::vector<Bitmap> whole = ScenesAfter(steps, true);
    const std::vector<Bitmap> fast = ScenesAfter(steps, false);
    ASSERT_EQ(whole.size(), fast.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "after step " << i);
        for (int y = 0; y < SceneHeight; ++y) {
            for (int x = 0; x < SceneWidth; ++x) {
                ASSERT_EQ(fast[i].At(x, y), whole[i].At(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace quillon::test
