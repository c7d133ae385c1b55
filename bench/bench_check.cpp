// The check's look for files not to hand out walks the whole skin folder at every load:
// its cost beside the load itself and beside the look for unused pictures, in the usual
// 600-picture skin and in one of 20,000 pictures with a few hundred nested folders.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "SyntheticSkin.h"
#include "session/FolderCheck.h"
#include "session/Shipping.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using bench::NoText;
using bench::SyntheticSkin;

SyntheticSkin& Skin() {
    static SyntheticSkin skin("quillon-bench-check");
    return skin;
}

SyntheticSkin& LargeSkin() {
    static SyntheticSkin skin = [] {
        SyntheticSkin large("quillon-bench-check-large", 20000, true);
        // Sources and drafts kept in folders beside the pictures, as projects keep them.
        for (int f = 0; f < 300; ++f) {
            const std::string folder = large.Dir + "/skin/design/d" + std::to_string(f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < 10; ++i)
                bench::Write(folder + "/f" + std::to_string(i) + ".txt", "x");
        }
        return large;
    }();
    return skin;
}

void Load(benchmark::State& state, const SyntheticSkin& skin) {
    NoText text;
    for (auto _ : state) {
        SkinSession session(skin.Paths(), text);
        session.SetSkinFolder(skin.Dir + "/skin");
        if (session.Load().Result != LoadResult::Outcome::Loaded) state.SkipWithError("load");
    }
}

void Walk(benchmark::State& state, const SyntheticSkin& skin) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShippingFindings(skin.Dir + "/skin/"));
    }
}

void Unused(benchmark::State& state, const SyntheticSkin& skin) {
    NoText text;
    SkinSession session(skin.Paths(), text);
    session.SetSkinFolder(skin.Dir + "/skin");
    session.Load();
    for (auto _ : state) benchmark::DoNotOptimize(UnusedPictures(session.Model()));
}

void BM_Load(benchmark::State& state) { Load(state, Skin()); }
void BM_ShippingWalk(benchmark::State& state) { Walk(state, Skin()); }
void BM_UnusedPictures(benchmark::State& state) { Unused(state, Skin()); }
void BM_LoadLarge(benchmark::State& state) { Load(state, LargeSkin()); }
void BM_ShippingWalkLarge(benchmark::State& state) { Walk(state, LargeSkin()); }
void BM_UnusedPicturesLarge(benchmark::State& state) { Unused(state, LargeSkin()); }
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnusedPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippingWalkLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnusedPicturesLarge)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
