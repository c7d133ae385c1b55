#pragma once
// The benchmarks' synthetic skin: 600 pictures of interface size (every tenth a 300 by 200
// panel, every third a JPEG) and twenty windows of thirty parts each that use them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "session/SkinSession.h"

namespace quillon::bench {

using NoText = NoTextRenderer;

namespace fs = std::filesystem;

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Jpeg(int w, int h) {
    test::JpegDescription desc;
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

inline std::string PatternBmp(int w, int h, int seed) {
    test::BmpDescription desc;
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

// Written into a folder of that name under the temporary folder, removed at the end; `pictures`
// pictures, or as many 8 by 8 bitmaps when small (a skin of tens of thousands).
struct SyntheticSkin {
    std::string Dir;
    explicit SyntheticSkin(const std::string& name, int pictures = 600, bool small = false)
        : Dir((fs::temp_directory_path() / name).string()) {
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
            Write(Dir + "/skin/" + name + (jpeg ? "" : ".bmp"),
                  jpeg ? Jpeg(w, h) : PatternBmp(w, h, i));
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
                               std::to_string(p * 9) + "," + std::to_string(p * 6) +
                               ",0,NONFILE,NONFILE,0,0,\n";
            }
        }
        Write(Dir + "/setting.txt", definitions);
        // Files written a moment ago cannot be told from a rewrite with the same time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~SyntheticSkin() { fs::remove_all(Dir); }
    SessionPaths Paths() const { return {Dir + "/", Dir + "/setting.txt", Dir + "/none.ini"}; }
};

}  // namespace quillon::bench
