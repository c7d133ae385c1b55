// Following an author's edit: reading a 600-picture skin again after one picture changed,
// beside loading it from scratch, and the same in a skin of 20,000 pictures. Told which
// file changed, a reload decodes that picture and draws the windows that show it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// Twenty thousand small pictures: what following must cope with at any size.
SyntheticSkin& LargeSkin() {
    static SyntheticSkin skin("quillon-bench-reload-large", 20000, true);
    return skin;
}

// Loads the skin into session and, when set is given, shows that set.
bool LoadInto(SkinSession& session, const SyntheticSkin& skin, int set) {
    session.SetSkinFolder(skin.Dir + "/skin");
    const bool loaded = session.Load().Result == LoadResult::Outcome::Loaded;
    session.SetSceneSize(848, 564);
    if (set >= 0) session.ApplySet(set);
    return loaded;
}

void BM_FullLoad(benchmark::State& state) {
    NoText text;
    for (auto _ : state) {
        SkinSession session(Skin().Paths(), text);
        if (!LoadInto(session, Skin(), 9)) state.SkipWithError("load");
    }
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

// One picture rewritten between reloads. With the change named, as the window's watcher
// names it, only that picture is decoded and only its window drawn; without, every file
// is looked at again.
void ReloadAfterOneChangedPicture(benchmark::State& state, const SyntheticSkin& skin, bool named) {
    NoText text;
    SkinSession session(skin.Paths(), text);
    LoadInto(session, skin, 9);
    const std::string picture = skin.Dir + "/skin/p30.bmp";
    const std::vector<std::string> changed{picture};
    std::uint32_t colour = 0x102030;
    int decoded = 0, redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0x00FF00;
        Write(picture, test::SolidBmp(session.Model().SkinFiles[30].Bitmap->Width(),
                                      session.Model().SkinFiles[30].Bitmap->Height(), colour));
        state.ResumeTiming();
        const ReloadResult result = session.ReloadInPlace(9, named ? &changed : nullptr);
        if (result.Result != ReloadResult::Outcome::Reloaded) state.SkipWithError("reload");
        decoded = result.Decoded;
        redrawn = result.Redrawn;
    }
    state.counters["decoded"] = decoded;
    state.counters["redrawn"] = redrawn;
}

void BM_ReloadAfterOneNamedPicture(benchmark::State& state) {
    ReloadAfterOneChangedPicture(state, Skin(), true);
}
BENCHMARK(BM_ReloadAfterOneNamedPicture)->Unit(benchmark::kMillisecond);

void BM_ReloadLookingAtEveryFile(benchmark::State& state) {
    ReloadAfterOneChangedPicture(state, Skin(), false);
}
BENCHMARK(BM_ReloadLookingAtEveryFile)->Unit(benchmark::kMillisecond);

void BM_ReloadIn20000Pictures(benchmark::State& state) {
    ReloadAfterOneChangedPicture(state, LargeSkin(), true);
}
BENCHMARK(BM_ReloadIn20000Pictures)->Unit(benchmark::kMillisecond);

// The full redraw every reload ends with, alone.
void BM_RedrawAfterReload(benchmark::State& state) {
    NoText text;
    SkinSession session(Skin().Paths(), text);
    LoadInto(session, Skin(), -1);
    for (auto _ : state) session.ApplySet(9);
}
BENCHMARK(BM_RedrawAfterReload)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
