// The paths that run while the user works with the scene, on the bundled sample skin
// loaded in a skin session: a full redraw (text parts included), one drag step of a 300 by
// 200 window of a synthetic skin, and one hover feedback; each beside a memcpy of the bytes it
// writes. A move within the lit part, which draws nothing, has no floor. Each runs without (/0)
// and with (/1) provenance, the record of where every scene pixel came from.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "SyntheticSkin.h"
#include "platform/Draw.h"
#include "platform/PngFile.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

// The sample skin loaded in a session, as the window shows it.
struct SampleScene {
    MonoTextRenderer Text;
    SkinSession Session{SessionPaths{std::string(QUILLON_SOURCE_DIR) + "/data/",
                                     std::string(QUILLON_SOURCE_DIR) + "/data/setting.txt",
                                     "/nonexistent/quillon.ini"},
                        Text};
    const SkinModel& Model = Session.Model();

    SampleScene() {
        Session.SetSkinFolder(std::string(QUILLON_SOURCE_DIR) + "/data/sample-skin");
        Session.Load();
        Session.SetMascot(true);
        Session.SetSceneSize(848, 564);
        Session.ApplySet(9);
    }
};

SampleScene& Sample() {
    static SampleScene scene;
    return scene;
}

// Provenance as the benchmark's argument asks, with the scene traced afresh.
void SetProvenance(benchmark::State& state) {
    SampleScene& s = Sample();
    s.Session.SetProvenance(state.range(0) != 0);
    s.Session.ApplySet(9);
}

std::int64_t VisibleWindowBytes() {
    std::int64_t bytes = 0;
    for (const vWindow& w : Sample().Model.WindowList)
        if (w.Visible) bytes += std::int64_t(w.Width) * w.Height * 4;
    return bytes;
}

void BM_RedrawAllSample(benchmark::State& state) {
    SampleScene& s = Sample();
    SetProvenance(state);
    // Choosing a set: every window placed, the backdrop, the full redraw.
    for (auto _ : state) s.Session.ApplySet(9);
    // Backdrop, every window rebuilt into its bitmap and drawn on the scene.
    state.SetBytesProcessed(state.iterations() * (848 * 564 * 4 + 2 * VisibleWindowBytes()));
}
BENCHMARK(BM_RedrawAllSample)->ArgName("provenance")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RedrawAllSampleFloor(benchmark::State& state) {
    const std::size_t bytes = 848 * 564 * 4 + 2 * static_cast<std::size_t>(VisibleWindowBytes());
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RedrawAllSampleFloor)->Unit(benchmark::kMicrosecond);

// The drawn sample scene encoded as --render writes it.
void BM_EncodeSampleScene(benchmark::State& state) {
    SampleScene& s = Sample();
    s.Session.ApplySet(9);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::optional<std::string> png = EncodePng(s.Session.Scene());
        size = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(state.iterations() * 848 * 564 * 3);
}
BENCHMARK(BM_EncodeSampleScene)->Unit(benchmark::kMicrosecond);

// A 300 by 200 window of thirty parts, of the synthetic skin, dragged one step and back.
void BM_DragStep(benchmark::State& state) {
    static const bench::SyntheticSkin skin("quillon-bench-drag");
    static MonoTextRenderer text;
    static SkinSession session(skin.Paths(), text);
    static const bool loaded = [] {
        session.SetSkinFolder(skin.Dir + "/skin");
        session.Load();
        session.SetSceneSize(848, 564);
        session.ApplySet(9);
        return session.Model().SkinLoaded;
    }();
    if (!loaded) state.SkipWithError("the synthetic skin did not load");
    session.SetProvenance(state.range(0) != 0);
    session.ApplySet(9);
    // The pointer grabs the window and moves with the button held, as the window's
    // handlers pass it on.
    session.PointerDown(10, 10, false);
    if (session.DragWindow() != 0) state.SkipWithError("no drag started");
    int x = 10;
    for (auto _ : state) {
        x = x == 10 ? 14 : 10;
        session.PointerMove(x, 13, true);
    }
    session.PointerUp(x, 13, false);
    // One rectangle copy and one transparent draw of the window.
    state.SetBytesProcessed(state.iterations() * 2 * 300 * 200 * 4);
}
BENCHMARK(BM_DragStep)->ArgName("provenance")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The sample's Dialog dragged to and fro by the steps bench/web_bench.py gives the page, so
// that the page's drag step can be set beside this one.
void BM_DragSampleDialog(benchmark::State& state) {
    SampleScene& s = Sample();
    SetProvenance(state);
    s.Session.PointerDown(324, 236, false);
    if (s.Session.DragWindow() == NoWindow) state.SkipWithError("no drag started");
    bool there = false;
    for (auto _ : state) {
        there = !there;
        s.Session.PointerMove(there ? 385 : 344, there ? 273 : 246, true);
    }
    s.Session.PointerUp(there ? 385 : 344, there ? 273 : 246, false);
    s.Session.ApplySet(9);
}
BENCHMARK(BM_DragSampleDialog)
    ->ArgName("provenance")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_DragStepFloor(benchmark::State& state) {
    const std::size_t bytes = 2 * 300 * 200 * 4;
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DragStepFloor)->Unit(benchmark::kMicrosecond);

// Hover feedback on a toolbar seal and back: TrackPointer alternating between the seal and
// the toolbar's parchment.
void BM_HoverFeedback(benchmark::State& state) {
    SampleScene& s = Sample();
    SetProvenance(state);
    const std::vector<vWindow>& windows = s.Model.WindowList;
    int window = -1;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].Name == "Toolbar") window = static_cast<int>(i);
    const vWindow& bar = windows[static_cast<std::size_t>(window)];
    // The first part with a hover picture.
    int hx = 0, hy = 0;
    for (std::size_t i = 0; i < bar.Parts.size(); ++i) {
        const Data& p = bar.Parts[i];
        const PartExtent reach = s.Session.Extents().Of(static_cast<std::size_t>(window), i, p);
        if (p.Mode <= 4 && p.Param1 != NONFILE && reach.Right > p.X + 2) {
            hx = bar.Left + (p.X + reach.Right) / 2;
            hy = bar.Top + (p.Y + reach.Bottom) / 2;
            break;
        }
    }
    bool on = false;
    for (auto _ : state) {
        on = !on;
        s.Session.PointerMove(on ? hx : bar.Left + 2, on ? hy : bar.Top + 2, false);
    }
    // One part redrawn and the window drawn on the scene.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bar.Width) * bar.Height * 4);
    state.counters["window_bytes"] = double(bar.Width) * bar.Height * 4;
}
BENCHMARK(BM_HoverFeedback)->ArgName("provenance")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pointer moving to and fro within the lit seal: the scene already shows it, so
// nothing is drawn.
void BM_HoverWithinLitPart(benchmark::State& state) {
    SampleScene& s = Sample();
    SetProvenance(state);
    std::size_t window = 0;
    for (std::size_t i = 0; i < s.Model.WindowList.size(); ++i)
        if (s.Model.WindowList[i].Name == "Toolbar") window = i;
    const vWindow* bar = &s.Model.WindowList[window];
    const Data* seal = nullptr;
    PartExtent sealReach;
    for (std::size_t i = 0; i < bar->Parts.size(); ++i) {
        const Data& p = bar->Parts[i];
        const PartExtent reach = s.Session.Extents().Of(window, i, p);
        if (p.Mode <= 4 && p.Param1 != NONFILE && reach.Right > p.X + 4) {
            seal = &p;
            sealReach = reach;
        }
    }
    const int x = bar->Left + (seal->X + sealReach.Right) / 2,
              y = bar->Top + (seal->Y + sealReach.Bottom) / 2;
    s.Session.PointerMove(x, y, false);
    bool there = false;
    for (auto _ : state) {
        there = !there;
        s.Session.PointerMove(there ? x + 1 : x, y, false);
    }
    s.Session.PointerLeft();
}
BENCHMARK(BM_HoverWithinLitPart)->ArgName("provenance")->Arg(0)->Arg(1);

void BM_HoverFeedbackFloor(benchmark::State& state) {
    SampleScene& s = Sample();
    std::size_t bytes = 0;
    for (const vWindow& w : s.Model.WindowList)
        if (w.Name == "Toolbar") bytes = std::size_t(w.Width) * w.Height * 4;
    (void)s;
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_HoverFeedbackFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
