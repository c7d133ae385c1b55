// The compositor's two paths against a plain memcpy of the bytes each writes: a full redraw
// of a synthetic skin, and the hover feedback that runs on every mouse move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "QuietHost.h"
#include "definition/Model.h"
#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "platform/Draw.h"
#include "scene/Compositor.h"

namespace quillon {
namespace {

// Measures a full redraw and a hover redraw, each paired with a benchmark that copies as many
// bytes as that redraw is reckoned to write. A synthetic skin is filled with random pictures and
// windows, its compositor draws into the skin's own scene bitmap, and the byte count is worked out
// from the same model. The redraw count is taken from the parts lists after the fact, while the
// hover count is summed as the parts are laid out. Both sides of a pair build their skin from
// scratch, so their figures agree only while the random sequence stays the same.
constexpr int SceneW = 1024, SceneH = 768;
constexpr int WindowCount = 40;
constexpr Pixel Fuchsia = ColorToPixel(clFuchsia);

// Clips r to a w by h surface and returns the pixels left. Rect{-50, 10, 100, 60} on 1024 by 768
// gives 100 * 50 = 5000. Both sides are tested before multiplying, because two negative sides
// would give a positive product.
std::int64_t Area(Rect r, int w, int h) {
    const std::int64_t cw = std::min(r.Right, w) - std::max(r.Left, 0);
    const std::int64_t ch = std::min(r.Bottom, h) - std::max(r.Top, 0);
    return cw > 0 && ch > 0 ? cw * ch : 0;
}

// A skin with pictures of skin-like content: opaque blocks with a clFuchsia margin.
struct Skin {
    SkinModel Model;
    Bitmap Scene{SceneW, SceneH};
    Bitmap Layer;
    QuietHost Host;
    NoTextRenderer Text;
    // Untraced: bench_scene measures provenance through the session.
    Provenance Sources = [] {
        Provenance untraced;
        untraced.On = false;
        return untraced;
    }();
    // Built from the members above, so it must stay declared after them: members are initialised
    // in declaration order.
    Compositor Comp{Model, Scene, Layer, Sources, Host, Text};
    // The fixed seed gives each Skin the same content, which lets a benchmark and its floor count
    // the same bytes.
    std::mt19937 Random{12345};

    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random); }

    int AddPicture(int w, int h, bool transparent) {
        SkinFile entry;
        entry.Bitmap = std::make_unique<Bitmap>(w, h, Fuchsia);
        const Pixel body = Random() & 0xFFFFFF;
        // A body that happened to be the key colour would vanish when drawn see-through, so it
        // becomes black. The margin is two pixels wide: a 16 by 12 picture keeps a 12 by 8 body.
        FillRect(*entry.Bitmap, Rect{2, 2, w - 2, h - 2}, body == Fuchsia ? 0 : body);
        entry.Bitmap->Transparent = transparent;
        entry.Bounds = Rect{0, 0, w, h};
        Model.SkinFiles.push_back(std::move(entry));
        return static_cast<int>(Model.SkinFiles.size()) - 1;
    }

    // The list and its bitmaps grow together, so one index serves both, and the window's index
    // also joins the drawing order. Returns that index.
    int AddWindow(int left, int top, int w, int h, std::vector<Data> parts) {
        Model.WindowList.push_back(vWindow{"w", std::move(parts), left, top, w, h, true, 0, {}});
        auto b = std::make_unique<Bitmap>(w, h, Fuchsia);
        b->Transparent = true;
        Model.WindowBitmaps.push_back(std::move(b));
        Model.WindowOrder.push_back(static_cast<unsigned>(Model.WindowList.size() - 1));
        return static_cast<int>(Model.WindowList.size()) - 1;
    }

    Skin() {
        Model.WindowList.clear();
        Model.Backdrop = std::make_unique<Bitmap>(SceneW, SceneH, 0x203040);
        for (int i = 0; i < 24; ++i) {
            // Pictures 0, 6, 12 and 18 of this loop are opaque, the other twenty see-through.
            AddPicture(Between(16, 120), Between(12, 90), i % 6 != 0);
        }
        Model.ColorChipIndex = AddPicture(32, 8, true);
        for (int k = 0; k < ChipColorCount; ++k) {
            Model.ChipColors[k] = static_cast<int>(Random() & 0xFFFFFF);
        }
    }

    // The range must follow the constructor's loop of 24 pictures; the chip picture added after
    // them is left out.
    int RandomPicture() { return Between(0, 23); }

    // Parts of mixed modes; layered groups are mode 1, up to two mode 2, then mode 3.
    std::vector<Data> RandomParts(int w, int h) {
        std::vector<Data> parts;
        const int count = Between(6, 12);
        // The count is a minimum, since a layered group adds two to four parts at once: with 11
        // parts and a count of 12, a group can end at 15.
        while (static_cast<int>(parts.size()) < count) {
            // Needs w and h of at least 20. Pictures may still overhang the window, which
            // RedrawBytes allows for by clipping.
            const int x = Between(0, w - 20), y = Between(0, h - 20);
            switch (Between(0, 3)) {
                case 0:
                    parts.push_back(Data{RandomPicture(), x, y, 0, RandomPicture(), NONFILE, 0, 0});
                    break;
                case 1: {
                    parts.push_back(Data{RandomPicture(), x, y, 1, NONFILE, NONFILE, 0, 0});
                    for (int k = Between(0, 2); k > 0; --k) {
                        parts.push_back(Data{RandomPicture(), Between(0, w - 20),
                                             Between(0, h - 20), 2, NONFILE, NONFILE, 0, 0});
                    }
                    parts.push_back(Data{RandomPicture(), Between(0, w - 20), Between(0, h - 20), 3,
                                         NONFILE, NONFILE, 0, 0});
                    break;
                }
                default: {
                    const int mode = Between(5, 8);
                    // Clamped to the window but never empty, as x and y stop 20 short of its
                    // edges.
                    const Rect r{x, y, std::min(w, x + Between(10, 200)),
                                 std::min(h, y + Between(4, 60))};
                    parts.push_back(Data{NONFILE, r.Left, r.Top, mode,
                                         mode == 8 ? Between(0, 31) : Between(0, 15),
                                         mode == 8 ? Between(0, 7) : NONFILE, r.Right, r.Bottom});
                }
            }
        }
        return parts;
    }

    void BuildScene() {
        for (int i = 0; i < WindowCount; ++i) {
            const int w = Between(100, 300), h = Between(100, 300);
            // Windows may hang up to 50 pixels over any scene edge: at a width of 300, Left
            // reaches 774 and the right edge 1074.
            AddWindow(Between(-50, SceneW - w + 50), Between(-50, SceneH - h + 50), w, h,
                      RandomParts(w, h));
        }
    }

    // The bytes a full redraw writes: each bitmap cleared, each part's pixels, the layer's
    // clears and flushes, and each window on the scene.
    std::int64_t RedrawBytes() const {
        std::int64_t pixels = 0;
        for (const vWindow& w : Model.WindowList) {
            const std::int64_t window = std::int64_t{w.Width} * w.Height;
            // The window's own bitmap counts in full, its copy on the scene only where it is
            // visible.
            pixels += window +
                      Area(Rect{w.Left, w.Top, w.Left + w.Width, w.Top + w.Height}, SceneW, SceneH);
            for (const Data& p : w.Parts) {
                if (p.Mode <= 3) {
                    const Bitmap& pic = *Model.SkinFiles[p.Image].Bitmap;
                    pixels += Area(Rect{p.X, p.Y, p.X + pic.Width(), p.Y + pic.Height()}, w.Width,
                                   w.Height);
                }
                // A layered group thus adds the window's area twice, once at its first part and
                // once at its last; a 200 by 150 window adds 60,000 pixels.
                if (p.Mode == 1 || p.Mode == 3) {
                    pixels += window;
                }
                if (p.Mode >= 5) {
                    pixels += Area(Rect{p.X, p.Y, p.Right, p.Bottom}, w.Width, w.Height);
                }
            }
        }
        return pixels * static_cast<std::int64_t>(sizeof(Pixel));
    }
};

// A 300 by 400 window whose button part gets hovered; with a snapshot point, the last
// parts follow it and are drawn at every feedback.
struct HoverSkin : Skin {
    // Index into the parts list below, so parts put before the button would shift it.
    static constexpr int Button = 2;
    int Window = -1;
    std::int64_t Bytes = 0;

    explicit HoverSkin(bool snapshot) {
        const int frame = AddPicture(300, 400, true);
        const int normal = AddPicture(64, 24, true);
        const int hover = AddPicture(64, 24, true);
        std::vector<Data> parts = {
            Data{frame, 0, 0, 0, NONFILE, NONFILE, 0, 0},
            Data{NONFILE, 10, 30, 6, 3, NONFILE, 290, 390},
            Data{normal, 120, 360, 0, hover, NONFILE, 0, 0},
            Data{RandomPicture(), 20, 40, 0, NONFILE, NONFILE, 0, 0},
        };
        // This makes 121,536 pixels, and 249,072 with the snapshot. The sums repeat the sizes used
        // in the parts and must change with them.
        std::int64_t pixels = 64 * 24 + 300 * 400;  // the button, the window on the scene
        if (snapshot) {
            parts.push_back(Data{NONFILE, 0, 0, 0, NONFILE, BUFFEREXPORT, 0, 0});
            parts.push_back(Data{NONFILE, 0, 0, 6, 5, NONFILE, 300, 20});
            parts.push_back(Data{normal, 200, 0, 0, NONFILE, NONFILE, 0, 0});
            pixels += 300 * 400 + 300 * 20 + 64 * 24;  // the snapshot and the later parts
        }
        // Ends at 600 by 600, inside the scene, so the full window area is counted without
        // clipping.
        Window = AddWindow(300, 200, 300, 400, std::move(parts));
        // The whole window is composed before timing starts, so the hover benchmark redraws a part
        // of a finished picture.
        Comp.RedrawAllWindows();
        Bytes = pixels * static_cast<std::int64_t>(sizeof(Pixel));
    }
};

void MemcpyFloor(benchmark::State& state, std::int64_t bytes) {
    const auto n = static_cast<std::size_t>(bytes);
    // Filling both buffers touches their memory before the loop, keeping first-use page costs out
    // of the timing.
    std::vector<unsigned char> from(n, 1), to(n, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        // With the line above, keeps the compiler from dropping copies whose result is never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_RedrawAllWindows(benchmark::State& state) {
    Skin skin;
    skin.BuildScene();
    for (auto _ : state) {
        skin.Comp.RedrawAllWindows();
        benchmark::DoNotOptimize(skin.Scene.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * skin.RedrawBytes());
}
BENCHMARK(BM_RedrawAllWindows)->Unit(benchmark::kMicrosecond);

void BM_RedrawAllWindowsFloor(benchmark::State& state) {
    Skin skin;
    skin.BuildScene();
    // The scene is built only for its byte count; nothing is drawn.
    MemcpyFloor(state, skin.RedrawBytes());
}
BENCHMARK(BM_RedrawAllWindowsFloor)->Unit(benchmark::kMicrosecond);

// Argument: 1 with a snapshot point after the button, 0 without.
void BM_HoverFeedback(benchmark::State& state) {
    HoverSkin skin(state.range(0) != 0);
    for (auto _ : state) {
        skin.Comp.DrawWindow(skin.Window, HoverSkin::Button, false, StateHover);
        benchmark::DoNotOptimize(skin.Scene.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * skin.Bytes);
}
BENCHMARK(BM_HoverFeedback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HoverFeedbackFloor(benchmark::State& state) {
    HoverSkin skin(state.range(0) != 0);
    MemcpyFloor(state, skin.Bytes);
}
BENCHMARK(BM_HoverFeedbackFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
