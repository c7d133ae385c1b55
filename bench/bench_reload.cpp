// Following an author's edit: reading a 600-picture skin again after one picture changed,
// beside loading it from scratch. The reload decodes only the changed picture; the full
// redraw of the scene is the rest of its cost.
#include <benchmark/benchmark.h>

#include <string>

#include "BmpBuilder.h"
#include "SyntheticSkin.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using bench::NoText;
using bench::SyntheticSkin;
using bench::Write;

SyntheticSkin& Skin() {
    static SyntheticSkin skin("quillon-bench-reload");
    return skin;
}

// Loads the skin into session and, when set is given, shows that set.
bool LoadInto(SkinSession& session, int set) {
    session.SetSkinFolder(Skin().Dir + "/skin");
    LoadObserver quiet;
    const bool loaded = session.Load(quiet).Result == LoadResult::Outcome::Loaded;
    session.SetSceneSize(848, 564);
    if (set >= 0) session.ApplySet(set);
    return loaded;
}

void BM_FullLoad(benchmark::State& state) {
    NoText text;
    for (auto _ : state) {
        SkinSession session(Skin().Paths(), text);
        if (!LoadInto(session, 9)) state.SkipWithError("load");
    }
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

void BM_ReloadAfterOneChangedPicture(benchmark::State& state) {
    NoText text;
    SkinSession session(Skin().Paths(), text);
    LoadInto(session, 9);
    LoadObserver quiet;
    std::uint32_t colour = 0x102030;
    int decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0x00FF00;
        Write(Skin().Dir + "/skin/p30.bmp", test::SolidBmp(300, 200, colour));
        state.ResumeTiming();
        const ReloadResult result = session.ReloadInPlace(9, quiet);
        if (result.Result != ReloadResult::Outcome::Reloaded) state.SkipWithError("reload");
        decoded = result.Decoded;
    }
    state.counters["decoded"] = decoded;
}
BENCHMARK(BM_ReloadAfterOneChangedPicture)->Unit(benchmark::kMillisecond);

// The full redraw every reload ends with, alone.
void BM_RedrawAfterReload(benchmark::State& state) {
    NoText text;
    SkinSession session(Skin().Paths(), text);
    LoadInto(session, -1);
    for (auto _ : state) session.ApplySet(9);
}
BENCHMARK(BM_RedrawAfterReload)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
