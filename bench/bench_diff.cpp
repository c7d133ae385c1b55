// Comparing two versions of the 600-picture skin that differ in one picture, beside one
// composition as --render makes it. The comparison composes both sides, so twice the
// composition is its floor; the comparison itself is what it costs beyond that.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BmpBuilder.h"
#include "SyntheticSkin.h"
#include "diff/Comparison.h"
#include "diff/SkinDiff.h"
#include "platform/LineList.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using bench::NoText;
using bench::SyntheticSkin;

// The skin, and beside it a copy whose 300 by 200 panel p30 is another colour.
struct TwoVersions {
    SyntheticSkin Skin{"quillon-bench-diff"};
    std::string Copy = Skin.Dir + "/copy";
    TwoVersions() {
        std::filesystem::copy(Skin.Dir + "/skin", Copy);
        bench::Write(Copy + "/p30.bmp", test::SolidBmp(300, 200, 0x40A0C0));
    }
};

TwoVersions& Versions() {
    static TwoVersions versions;
    return versions;
}

// What --render does before it writes the picture.
void Compose(SkinSession& session, const std::string& folder) {
    session.SetSkinFolder(folder);
    session.Load();
    session.SetSceneSize(848, 564);
    session.ApplySet(9);
}

void BM_RenderComposition(benchmark::State& state) {
    NoText text;
    Versions();
    for (auto _ : state) {
        SkinSession session(Versions().Skin.Paths(), text);
        Compose(session, Versions().Skin.Dir + "/skin");
        benchmark::DoNotOptimize(session.Scene().Bits());
    }
}
BENCHMARK(BM_RenderComposition)->Unit(benchmark::kMillisecond);

void BM_DiffOneChangedPicture(benchmark::State& state) {
    NoText text;
    Versions();
    std::size_t pictures = 0;
    for (auto _ : state) {
        SkinSession before(Versions().Skin.Paths(), text);
        SkinSession after(Versions().Skin.Paths(), text);
        Compose(before, Versions().Skin.Dir + "/skin");
        Compose(after, Versions().Copy);
        const std::vector<AnsiString> lines =
            LoadLines(before.Paths().Definitions, TextEncoding::Definition);
        const SkinDiff diff = CompareSkins(before, lines, after, lines);
        pictures = diff.Pictures.size();
    }
    if (pictures != 1) state.SkipWithError("the changed picture was not found");
}
BENCHMARK(BM_DiffOneChangedPicture)->Unit(benchmark::kMillisecond);

// The comparison of two composed sessions alone.
void BM_CompareComposed(benchmark::State& state) {
    NoText text;
    SkinSession before(Versions().Skin.Paths(), text);
    SkinSession after(Versions().Skin.Paths(), text);
    Compose(before, Versions().Skin.Dir + "/skin");
    Compose(after, Versions().Copy);
    const std::vector<AnsiString> lines =
        LoadLines(before.Paths().Definitions, TextEncoding::Definition);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompareSkins(before, lines, after, lines).ScenePixels);
    }
}
BENCHMARK(BM_CompareComposed)->Unit(benchmark::kMillisecond);

// The window's comparison: the old version opened and composed beside the skin shown, as
// File > Compare with folder... does; one composition is its floor.
void BM_OpenComparison(benchmark::State& state) {
    NoText text;
    SkinSession now(Versions().Skin.Paths(), text);
    Compose(now, Versions().Copy);
    for (auto _ : state) {
        SkinComparison comparison(now, text);
        if (comparison.Open(Versions().Skin.Dir + "/skin").What != FolderLoadProblem::Kind::None) {
            state.SkipWithError("the old side did not open");
        }
        benchmark::DoNotOptimize(comparison.Old().Scene().Bits());
    }
}
BENCHMARK(BM_OpenComparison)->Unit(benchmark::kMillisecond);

// The marks made again after a scene changed: once after every handler that changed a
// scene while they are shown, each drag step among them.
void BM_MarksAgain(benchmark::State& state) {
    NoText text;
    SkinSession now(Versions().Skin.Paths(), text);
    Compose(now, Versions().Copy);
    SkinComparison comparison(now, text);
    comparison.Open(Versions().Skin.Dir + "/skin");
    comparison.ShowMarks(true);
    for (auto _ : state) {
        comparison.ScenesChanged();
        benchmark::DoNotOptimize(comparison.Shown().Bits());
    }
}
BENCHMARK(BM_MarksAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
