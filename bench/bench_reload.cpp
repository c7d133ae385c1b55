// Following an author's edit: reading a 600-picture skin again after one picture changed,
// beside loading it from scratch, and the same in a skin of 20,000 pictures. Told which
// file changed, a reload decodes that picture and draws the windows that show it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class NoText : public TextRenderer {
public:
    int Dpi() const override { return 96; }
    void DrawText(Bitmap&, int, int, const AnsiString&, int, const AnsiString&, Color) override {}
};

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Jpeg(int w, int h) {
    test::JpegSpec desc;
    desc.Width = w;
    desc.Height = h;
    desc.Quality = 85;
    desc.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 5 + y),
                                         static_cast<std::uint8_t>(y * 3 ^ x),
                                         static_cast<std::uint8_t>((x + y) * 2)};
    };
    return test::EncodeJpeg(desc);
}

std::string PatternBmp(int w, int h, int seed) {
    test::BmpSpec desc;
    desc.Width = w;
    desc.Height = h;
    const int stride = (w * 3 + 3) / 4 * 4;
    desc.Pixels.resize(static_cast<std::size_t>(stride) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x) {
            desc.Pixels[static_cast<std::size_t>(y) * stride + x] =
                static_cast<std::uint8_t>(x * 7 + y * 3 + seed);
        }
    }
    return test::BuildBmp(desc);
}

// `pictures` pictures of interface size (every tenth a 300 by 200 panel, unless small) and
// twenty windows of thirty parts each that use them.
struct SyntheticSkin {
    std::string Dir;
    explicit SyntheticSkin(int pictures, bool small, const std::string& name) {
        Dir = (fs::temp_directory_path() / name).string();
        fs::remove_all(Dir);
        fs::create_directories(Dir + "/skin");
        std::mt19937 random(7);
        std::uniform_int_distribution<int> side(16, 120);
        std::string definitions = "//Reload benchmark\n-%skin%\n";
        for (int i = 0; i < pictures; ++i) {
            int w = small ? 8 : side(random), h = small ? 8 : side(random);
            if (i % 10 == 0 && !small) {
                w = 300;
                h = 200;
            }
            // Every third picture a photograph-like JPEG, the rest bitmaps with a pattern,
            // so that decoding costs what it costs on a real skin.
            const bool jpeg = i % 3 == 1 && !small;
            const std::string name = "p" + std::to_string(i) + (jpeg ? ".jpg" : "");
            Write(Dir + "/skin/" + name + (jpeg ? "" : ".bmp"), jpeg ? Jpeg(w, h) : PatternBmp(w, h, i));
            definitions += name + "," + std::to_string(w) + "," + std::to_string(h) + "\n";
        }
        Write(Dir + "/skin/chip.bmp", test::SolidBmp(32, 8, 0x336699));
        definitions += "chip,32,8\n@chip\n";
        for (int w = 0; w < 20; ++w) {
            definitions += ".W" + std::to_string(w) + "=300,200," + std::to_string(w % 5 * 160) +
                           "," + std::to_string(w / 5 * 130) + ",1\n";
        }
        for (int w = 0; w < 20; ++w) {
            definitions += "*W" + std::to_string(w) + "\n";
            for (int p = 0; p < 30; ++p) {
                const int i = (w * 30 + p) % pictures;
                const bool jpeg = i % 3 == 1 && !small;
                definitions += "p" + std::to_string(i) + (jpeg ? ".jpg" : "") + "," +
                               std::to_string(p * 9) +
                               "," + std::to_string(p * 6) + ",0,NONFILE,NONFILE,0,0,\n";
            }
        }
        Write(Dir + "/setting.txt", definitions);
        // Files written a moment ago cannot be told from a rewrite with the same time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~SyntheticSkin() { fs::remove_all(Dir); }
    SessionPaths Paths() const { return {Dir + "/", Dir + "/setting.txt", Dir + "/none.ini"}; }
};

SyntheticSkin& Skin() {
    static SyntheticSkin skin(600, false, "quillon-bench-reload");
    return skin;
}

// Twenty thousand small pictures: what following must cope with at any size.
SyntheticSkin& LargeSkin() {
    static SyntheticSkin skin(20000, true, "quillon-bench-reload-large");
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
void ReloadAfterOneChangedPicture(benchmark::State& state, const SyntheticSkin& skin,
                                  bool named) {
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
