// The pointer's feedback on the sample skin leaves the scene, step for step, as drawing each
// window whole on it every time would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "definition/Buttons.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

struct SampleSession {
    MonoTextRenderer Text;
    SkinSession Session{
        SessionPaths{test::SourcePath("data") + "/", test::SourcePath("data") + "/setting.txt",
                     "/nonexistent/quillon.ini"},
        Text};
    explicit SampleSession(bool provenance) {
        Session.SetSkinFolder(test::SourcePath("data") + "/sample-skin");
        Session.Load();
        Session.SetMascot(true);
        Session.SetProvenance(provenance);
        Session.SetSceneSize(848, 564);
        Session.ApplySet(9);
    }
};

bool SameScene(const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(),
                       sizeof(Pixel) * static_cast<std::size_t>(a.Width()) *
                           static_cast<std::size_t>(a.Height())) == 0;
}

TEST(PointerScene, EveryStepShowsWhatDrawingTheWholeWindowShows) {
    for (const bool provenance : {false, true}) {
        SCOPED_TRACE(provenance ? "with provenance" : "without provenance");
        SampleSession fast(provenance), whole(provenance);
        ASSERT_TRUE(fast.Session.Model().SkinLoaded);
        // The same step in both; before each, the second forgets what the scene shows, so
        // that every window it draws goes on the scene whole.
        int step = 0;
        int mismatches = 0;
        const auto both = [&](const std::function<void(SkinSession&)>& act) {
            act(fast.Session);
            whole.Session.SetProvenance(whole.Session.ProvenanceOn());
            act(whole.Session);
            ++step;
            if (!SameScene(fast.Session.Scene(), whole.Session.Scene())) ++mismatches;
        };
        // Rows across the scene, hovering, and a press and release now and then: from part
        // to part of one window, from window to window, and off the scene.
        for (int y = 3; y < 564; y += 11) {
            for (int x = 2; x < 848; x += 9) {
                both([x, y](SkinSession& s) { s.PointerMove(x, y, false); });
                if ((x + y) % 97 == 0) {
                    both([x, y](SkinSession& s) { s.PointerDown(x, y, false); });
                    both([x, y](SkinSession& s) { s.PointerUp(x, y, false); });
                }
            }
            both([](SkinSession& s) { s.PointerLeft(); });
        }
        // Straight from button to button, in an order that mixes windows, pressed now and
        // then: one step takes one back and lights the other.
        std::vector<std::pair<int, int>> buttons;
        const SkinModel& model = fast.Session.Model();
        for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
            const vWindow& window = model.WindowList[w];
            if (!window.Visible) continue;
            for (std::size_t i = 0; i < window.Parts.size(); ++i) {
                const Data& p = window.Parts[i];
                const PartExtent reach = fast.Session.Extents().Of(w, i, p);
                if (!IsButton(p) || reach.Right <= p.X + 2 || reach.Bottom <= p.Y + 2) continue;
                buttons.emplace_back(window.Left + (p.X + reach.Right) / 2,
                                     window.Top + (p.Y + reach.Bottom) / 2);
            }
        }
        ASSERT_GT(buttons.size(), 10u);
        unsigned next = 12345;
        for (int n = 0; n < 600; ++n) {
            next = next * 1103515245u + 12345u;
            const auto [x, y] = buttons[(next >> 8) % buttons.size()];
            both([x, y](SkinSession& s) { s.PointerMove(x, y, false); });
            if ((next >> 20) % 5 == 0) {
                both([x, y](SkinSession& s) { s.PointerDown(x, y, false); });
                both([x, y](SkinSession& s) { s.PointerMove(x + 1, y, true); });
                both([x, y](SkinSession& s) { s.PointerUp(x + 1, y, false); });
            }
        }
        EXPECT_GT(step, 4000);
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace quillon
