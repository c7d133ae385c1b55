// quillon --web on skins of many small pictures: each export builds the page in a fresh
// folder and replaces the one before it, so every iteration writes the whole page. The
// pictures of the first two are all declared; in the third a few are, among 20,000 that
// no line names and that the page does not get.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "SyntheticSkin.h"
#include "cli/CommandLine.h"
#include "cli/WebExport.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using bench::SyntheticSkin;
using bench::Write;
namespace fs = std::filesystem;

// The skin with a page built beside the program that exports it.
SyntheticSkin& Skin(int pictures, bool unused) {
    static std::map<std::pair<int, bool>, std::unique_ptr<SyntheticSkin>> skins;
    auto& skin = skins[{pictures, unused}];
    if (!skin) {
        const std::string name =
            "quillon-bench-export-" + std::to_string(pictures) + (unused ? "-unused" : "");
        skin = std::make_unique<SyntheticSkin>(name, unused ? 600 : pictures, true);
        if (unused) {
            fs::create_directories(skin->Dir + "/skin/unused");
            for (int i = 0; i < pictures; ++i) {
                Write(skin->Dir + "/skin/unused/u" + std::to_string(i) + ".bmp",
                      test::SolidBmp(4, 4, static_cast<std::uint32_t>(i)));
            }
        }
        fs::create_directories(skin->Dir + "/web/fonts");
        Write(skin->Dir + "/web/index.html", "<body>\n<!-- exported skin -->\n</body>\n");
        for (const char* file : {"page.css", "page.js", "quillon.js", "fonts.js"}) {
            Write(skin->Dir + "/web/" + file, file);
        }
        Write(skin->Dir + "/web/fonts/DejaVuSans.ttf.js", "a whole font");
    }
    return *skin;
}

void BM_ExportManyFiles(benchmark::State& state) {
    const SyntheticSkin& skin = Skin(static_cast<int>(state.range(0)), state.range(1) != 0);
    const CommandLine command =
        ParseCommandLine({"--web", skin.Dir + "/skin", "-o", skin.Dir + "/page", "--definitions",
                          skin.Dir + "/setting.txt"});
    MonoTextRenderer text;
    for (auto _ : state) {
        std::ostringstream err;
        if (RunWeb(command, skin.Dir + "/quillon", text, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportManyFiles)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->ArgNames({"files", "unused"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quillon
BENCHMARK_MAIN();
