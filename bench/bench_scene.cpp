// The paths that run while the user works with the scene, on the bundled sample skin
// loaded in a skin session: a full redraw (text parts included), one drag step of a 300 by
// 400 window, and one hover feedback; each beside a memcpy of the bytes it writes. A move
// within the lit part, which draws nothing, has no floor. Each runs without (/0) and with
// (/1) provenance, the record of where every scene pixel came from.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Draw.h"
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
    SkinModel& Model = Session.Model();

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

// A 300 by 400 window of the sample's look dragged one step and back.
void BM_DragStep(benchmark::State& state) {
    SampleScene& s = Sample();
    SetProvenance(state);
    std::vector<vWindow>& windows = s.Model.WindowList;
    const std::size_t w = windows.size();
    // One picture part, so that the window is drawn (and traced) as any other.
    SkinFile picture;
    picture.Bitmap = std::make_unique<Bitmap>(300, 400, 0x00E8D8B0);
    picture.Bitmap->Transparent = true;
    FillRect(*picture.Bitmap, {0, 0, 12, 12}, ColorToPixel(clFuchsia));
    s.Model.SkinFiles.push_back(std::move(picture));
    vWindow big;
    big.Name = "Big";
    big.Width = 300;
    big.Height = 400;
    big.Left = 200;
    big.Top = 80;
    big.Visible = true;
    big.Parts.push_back(
        Data{static_cast<int>(s.Model.SkinFiles.size() - 1), 0, 0, 0, NONFILE, NONFILE, 0, 0});
    big.PartLines.push_back(1);
    windows.push_back(big);
    auto bitmap = std::make_unique<Bitmap>(300, 400, ColorToPixel(clFuchsia));
    bitmap->Transparent = true;
    s.Model.WindowBitmaps.push_back(std::move(bitmap));
    s.Model.WindowOrder.push_front(static_cast<unsigned>(w));
    s.Session.DrawWindow(static_cast<int>(w), AllParts, true, StateNormal);
    // The pointer grabs the window and moves with the button held, as the window's
    // handlers pass it on.
    s.Session.PointerDown(210, 90, false);
    if (s.Session.DragWindow() != static_cast<int>(w)) state.SkipWithError("no drag started");
    int x = 210;
    for (auto _ : state) {
        x = x == 210 ? 214 : 210;
        s.Session.PointerMove(x, 93, true);
    }
    s.Session.PointerUp(x, 93, false);
    windows.pop_back();
    s.Model.WindowBitmaps.pop_back();
    s.Model.WindowOrder.pop_front();
    s.Model.SkinFiles.pop_back();
    // One rectangle copy and one transparent draw of the window.
    state.SetBytesProcessed(state.iterations() * 2 * 300 * 400 * 4);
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
    const std::size_t bytes = 2 * 300 * 400 * 4;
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
    for (const Data& p : bar.Parts) {
        if (p.Mode <= 4 && p.Param1 != NONFILE && p.Right > p.X + 2) {
            hx = bar.Left + (p.X + p.Right) / 2;
            hy = bar.Top + (p.Y + p.Bottom) / 2;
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
    const vWindow* bar = nullptr;
    for (const vWindow& w : s.Model.WindowList)
        if (w.Name == "Toolbar") bar = &w;
    const Data* seal = nullptr;
    for (const Data& p : bar->Parts)
        if (p.Mode <= 4 && p.Param1 != NONFILE && p.Right > p.X + 4) seal = &p;
    const int x = bar->Left + (seal->X + seal->Right) / 2,
              y = bar->Top + (seal->Y + seal->Bottom) / 2;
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
