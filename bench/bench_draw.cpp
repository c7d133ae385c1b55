// The drawing primitives against a plain memcpy of the bytes each one writes: the scene is
// redrawn on every mouse move, so each primitive should stay within a small factor of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Draw.h"

namespace quillon {
namespace {

// The main window's default scene and the zoom window's default client area.
constexpr int SceneW = 848, SceneH = 564;
constexpr int ZoomSide = 352;

std::int64_t BytesOf(int w, int h) { return std::int64_t{w} * h * sizeof(Pixel); }

Bitmap Noise(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.Row(y)[x] = random() & 0xFFFFFF;
        }
    }
    return b;
}

void Finish(benchmark::State& state, Bitmap& dst, std::int64_t bytesWritten) {
    benchmark::DoNotOptimize(dst.Bits());
    state.SetBytesProcessed(state.iterations() * bytesWritten);
}

void BM_MemcpyFloor(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFloor)
    ->Arg(BytesOf(SceneW, SceneH))
    ->Arg(BytesOf(300, 400))
    ->Arg(BytesOf(ZoomSide, ZoomSide));

void BM_FillAll(benchmark::State& state) {
    Bitmap dst(SceneW, SceneH);
    for (auto _ : state) {
        FillAll(dst, 0xFF00FF);
        benchmark::ClobberMemory();
    }
    Finish(state, dst, BytesOf(SceneW, SceneH));
}
BENCHMARK(BM_FillAll);

// A window-sized source inside the scene, and the whole backdrop onto the scene.
void BM_CopyRect(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bitmap src = Noise(w, h, 1);
    Bitmap dst(SceneW, SceneH);
    const int x = (SceneW - w) / 2, y = (SceneH - h) / 2;
    for (auto _ : state) {
        CopyRect(dst, x, y, src, Rect{0, 0, w, h});
        benchmark::ClobberMemory();
    }
    Finish(state, dst, BytesOf(w, h));
}
BENCHMARK(BM_CopyRect)->Args({300, 400})->Args({SceneW, SceneH});

// A window bitmap drawn see-through on the scene, half of its pixels keyed at random: the
// worst case for anything that branches per pixel.
void BM_DrawKeyedHalf(benchmark::State& state) {
    const int w = 300, h = 400;
    Bitmap src = Noise(w, h, 2);
    std::mt19937 random(3);
    for (int i = 0; i < w * h; ++i) {
        if (random() & 1) {
            src.Bits()[i] = ColorToPixel(clFuchsia);
        }
    }
    src.Transparent = true;
    src.TransparentColor = clFuchsia;
    Bitmap dst = Noise(SceneW, SceneH, 4);
    for (auto _ : state) {
        DrawBitmap(dst, 200, 100, src);
        benchmark::ClobberMemory();
    }
    Finish(state, dst, BytesOf(w, h));
}
BENCHMARK(BM_DrawKeyedHalf);

// The magnifier: a ZoomSide-square view of the scene at the given factor.
void BM_StretchCopy(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const Bitmap src = Noise(SceneW, SceneH, 5);
    Bitmap dst(ZoomSide, ZoomSide);
    const int side = ZoomSide / factor;
    for (auto _ : state) {
        StretchCopy(dst, src, Rect{300, 100, 300 + side, 100 + side}, factor);
        benchmark::ClobberMemory();
    }
    Finish(state, dst, BytesOf(ZoomSide, ZoomSide));
}
BENCHMARK(BM_StretchCopy)->Arg(4)->Arg(2);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
