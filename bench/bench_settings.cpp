// Closing the main window stores its thirteen keys in the settings file: once as thirteen
// atomic writes (each a temporary file, two syncs and a rename), once as one update.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Profile.h"

namespace quillon {
namespace {

// A settings file as a user's grows: the main section and nine saved sets of 40 windows.
std::string SettingsText() {
    std::string text = "[Main]\r\nTop=20\r\nLeft=20\r\nWidth=848\r\nHeight=564\r\n";
    for (int set = 1; set <= 9; ++set) {
        text += "[Set" + std::to_string(set) + "]\r\n";
        for (int w = 0; w < 40; ++w) text += "Window" + std::to_string(w) + "=10,20,1\r\n";
    }
    return text;
}

void WriteClosingKeys(ProfileFile& ini) {
    const char* const keys[] = {"Top",   "Left", "Width", "Height", "OpenDir1", "OpenDir2", "Text",
                                "Check", "ZTop", "ZLeft", "ZWidth", "ZHeight",  "Language"};
    int value = 0;
    for (const char* key : keys) ini.WriteInteger("Main", key, ++value);
}

struct SettingsFolder {
    SettingsFolder() {
        char name[] = "/tmp/quillon-bench-XXXXXX";
        folder = ::mkdtemp(name);
        path = folder + "/quillon.ini";
        ProfileFile::FromText(path, SettingsText()).WriteInteger("Main", "Top", 20);
    }
    ~SettingsFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
    std::string path;
};

void BM_CloseWriteEachKey(benchmark::State& state) {
    SettingsFolder settings;
    for (auto _ : state) {
        ProfileFile ini(settings.path);
        WriteClosingKeys(ini);
    }
}
BENCHMARK(BM_CloseWriteEachKey)->Unit(benchmark::kMillisecond);

void BM_CloseWriteOneUpdate(benchmark::State& state) {
    SettingsFolder settings;
    for (auto _ : state) {
        ProfileFile ini(settings.path);
        ini.Update(WriteClosingKeys);
    }
}
BENCHMARK(BM_CloseWriteOneUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
