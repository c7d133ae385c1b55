// The paths that run while the user works with the scene, on the bundled sample skin: a
// full redraw (text parts included), one drag step of a 300 by 400 window, and one hover
// feedback; each beside a memcpy of the bytes it writes.
#include <benchmark/benchmark.h>


#include <cstring>
#include <vector>

#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "layout/LayoutSets.h"
#include "layout/Pointer.h"
#include "platform/Draw.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/qt/QtTextRenderer.h"
#include "QuietHost.h"
#include "scene/Compositor.h"
#include "skin/SkinLoader.h"

namespace quillon {
namespace {

// Times redraw, drag and hover on one scene that is built from the sample skin at the first call
// of Sample() and then shared. Window data sits in the global WindowList, while bitmaps, stacking
// order and backdrop sit in the scene's model, so a benchmark that adds a window has to change
// both and take it out again for those that follow. Drawing benchmarks report the bytes they count
// as written, and their floors copy that number with memcpy, which makes the throughput figures
// comparable.
struct NullLoadHost : SkinLoadHost {
    void ProgressStart(int) override {}
    void ProgressStep() override {}
    void OpenFailure(const FileNameSize&, LoadFailure) override {}
    void Findings(const FileNameSize&, int) override {}
};

struct SampleScene {
    SkinModel Model;
    Bitmap Scene{848, 564};
    Bitmap Layer;
    QuietHost Host;
    QtTextRenderer Text;
    // Members are constructed in declaration order, so the five objects handed to the compositor
    // have to stay above it.
    Compositor Comp{Model, Scene, Layer, Host, Text};

    SampleScene() {
        InitMessageTable();
        const std::string root = QUILLON_SOURCE_DIR;
        std::vector<ShowMenuEntry> menu;
        ReadDefinitionLines(LoadLines(root + "/data/setting.txt", TextEncoding::Definition),
                            Model, menu);
        CreateWindowBitmaps(Model);
        Model.SkinDir = root + "/data/sample-skin/";
        NullLoadHost host;
        CaseInsensitiveLookup lookup;
        LoadSkinPictures(Model, host, lookup);
        SampleChipColors(Model);
        Model.SkinLoaded = true;
        Model.Backdrop = std::make_unique<Bitmap>(848, 564, ColorToPixel(clFuchsia));
        ApplyLayoutSet(Model, 9);
        // The redraw draws windows over what the scene already holds, so the backdrop goes in
        // first, as it does in each pass of BM_RedrawAllSample.
        CopyRect(Scene, 0, 0, *Model.Backdrop, {0, 0, 848, 564});
        Comp.RedrawAllWindows();
    }
};

SampleScene& Sample() {
    // Built on the first call and not at program start, because text drawing needs the Qt
    // application that main() creates first.
    static SampleScene scene;
    return scene;
}

std::int64_t VisibleWindowBytes() {
    std::int64_t bytes = 0;
    // Four bytes per pixel; widening before the multiplication keeps the product out of int.
    // Hidden windows count nothing.
    for (const vWindow& w : WindowList)
        if (w.Visible) bytes += std::int64_t(w.Width) * w.Height * 4;
    return bytes;
}

void BM_RedrawAllSample(benchmark::State& state) {
    SampleScene& s = Sample();
    for (auto _ : state) {
        CopyRect(s.Scene, 0, 0, *s.Model.Backdrop, {0, 0, 848, 564});
        s.Comp.RedrawAllWindows();
    }
    // Backdrop, every window rebuilt into its bitmap and drawn on the scene.
    state.SetBytesProcessed(state.iterations() * (848 * 564 * 4 + 2 * VisibleWindowBytes()));
}
BENCHMARK(BM_RedrawAllSample)->Unit(benchmark::kMicrosecond);

void BM_RedrawAllSampleFloor(benchmark::State& state) {
    const std::size_t bytes = 848 * 564 * 4 + 2 * static_cast<std::size_t>(VisibleWindowBytes());
    // Filling both buffers here touches their pages before timing starts, so the loop measures
    // copying alone.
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
    // Taken before the push, so it is the index the new window will get. The bitmap is pushed at
    // the end of its own list to match, and the stacking order refers to the window by this
    // number.
    const std::size_t w = WindowList.size();
    vWindow big;
    big.Name = "Big";
    big.Width = 300;
    big.Height = 400;
    big.Left = 200;
    big.Top = 80;
    big.Visible = true;
    WindowList.push_back(big);
    auto bitmap = std::make_unique<Bitmap>(300, 400, 0x00E8D8B0);
    bitmap->Transparent = true;
    FillRect(*bitmap, {0, 0, 12, 12}, ColorToPixel(clFuchsia));
    s.Model.WindowBitmaps.push_back(std::move(bitmap));
    s.Model.WindowOrder.push_front(static_cast<unsigned>(w));
    DragState drag;
    // The pointer grabs the window 10 pixels right of and below its corner at (200, 80).
    BeginDrag(s.Model, s.Scene, drag, static_cast<int>(w), 210, 90);
    int x = 210;
    for (auto _ : state) {
        // Alternates 214, 210, 214 and so on, so the pointer moves four pixels in every step and
        // no step repeats the last position. The y of 93 differs from the grab point only on the
        // first step.
        x = x == 210 ? 214 : 210;
        benchmark::DoNotOptimize(DragTo(s.Model, s.Scene, drag, x, 93));
    }
    EndDrag(drag);
    // Undoes the three additions in the shared lists; a window left behind would add to the work
    // and byte counts of later benchmarks.
    WindowList.pop_back();
    s.Model.WindowBitmaps.pop_back();
    s.Model.WindowOrder.pop_front();
    // One rectangle copy and one transparent draw of the window.
    state.SetBytesProcessed(state.iterations() * 2 * 300 * 400 * 4);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_DragStepFloor(benchmark::State& state) {
    // Two copies of the window at four bytes per pixel, 960000 bytes, the same figure BM_DragStep
    // reports per step.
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
    PointerState pointer;
    int window = -1;
    for (std::size_t i = 0; i < WindowList.size(); ++i)
        if (WindowList[i].Name == "Toolbar") window = static_cast<int>(i);
    const vWindow& bar = WindowList[static_cast<std::size_t>(window)];
    // The first part with a hover picture.
    int hx = 0, hy = 0;
    for (const Data& p : bar.Parts) {
        // The width test asks for at least three pixels, so the middle lies strictly inside the
        // part: X = 10 and Right = 13 give 11. Part coordinates are relative to the window, hence
        // the added bar.Left and bar.Top.
        if (p.Mode <= 4 && p.Param1 != NONFILE && p.Right > p.X + 2) {
            hx = bar.Left + (p.X + p.Right) / 2;
            hy = bar.Top + (p.Y + p.Bottom) / 2;
            break;
        }
    }
    bool on = false;
    for (auto _ : state) {
        // The first pass enters the part and the next leaves it, so each iteration is a change of
        // hover and not a repeat over the same spot.
        on = !on;
        TrackPointer(s.Model, s.Comp, pointer, on ? hx : bar.Left + 2, on ? hy : bar.Top + 2,
                     PointerHover);
    }
    // One part redrawn and the window drawn on the scene.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bar.Width) * bar.Height * 4);
    // A plain counter, shown as it is and not divided by time or iterations: the bytes of one
    // pass.
    state.counters["window_bytes"] = double(bar.Width) * bar.Height * 4;
}
BENCHMARK(BM_HoverFeedback)->Unit(benchmark::kMicrosecond);

void BM_HoverFeedbackFloor(benchmark::State& state) {
    // Called for its side effect: building the scene fills WindowList, which the loop below reads
    // even when this benchmark runs alone.
    SampleScene& s = Sample();
    std::size_t bytes = 0;
    for (const vWindow& w : WindowList)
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
