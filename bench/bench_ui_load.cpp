// Loading a skin of about 600 pictures through the skin loader, beside a floor that reads the
// same files and decodes them with the least work (a copy of the pixel area for bitmaps,
// libjpeg-turbo straight to RGB for JPEGs), and beside Qt's own QImage loaders.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "JpegFloor.h"
#include "definition/SkinModel.h"
#include "platform/ArchiveReader.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "scene/TextRenderer.h"
#include "session/FolderLoad.h"
#include "session/SkinSession.h"
#include "skin/SkinLoader.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Writes 600 generated pictures to a temporary folder and times three ways of reading them back,
// with the whole set covered in each timed pass. One shared skin, built on first use outside the
// timed loops, supplies the model for LoadSkinPictures and the full paths that the floor and
// QImage walk, so all three work on the same bytes. Pixel patterns are computed and the size
// generator has a fixed seed, so repeated runs load the same set.
std::string Bmp(int w, int h, int bpp) {
    test::BmpDescription desc;
    desc.Width = w;
    desc.Height = h;
    desc.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    if (bpp == 8) {
        // The product fits in 24 bits up to i = 254; at 255 it is 0x010100FD, which the mask cuts
        // to 0x0100FD.
        for (std::uint32_t i = 0; i < 256; ++i) desc.Palette.push_back((i * 0x010203) & 0xFFFFFF);
    }
    // Bitmap rows are padded to a multiple of four bytes: 17 pixels at 24 bits are 408 bits,
    // rounded up to 13 words or 52 bytes. The loop below fills 51 of them and leaves the padding
    // 0.
    const int stride = ((w * bpp + 31) / 32) * 4;
    desc.Pixels.assign(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * bpp / 8; ++x) {
            desc.Pixels[static_cast<std::size_t>(y) * stride + x] =
                static_cast<std::uint8_t>(x * 7 + y * 3);
        }
    }
    return test::BuildBmp(desc);
}

std::string Jpeg(int w, int h) {
    test::JpegDescription desc;
    desc.Width = w;
    desc.Height = h;
    desc.Quality = 85;
    // The casts wrap at 256, so x = 52 gives 260, stored as 4.
    desc.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 5),
                                         static_cast<std::uint8_t>(y * 3),
                                         static_cast<std::uint8_t>((x + y) * 2)};
    };
    return test::EncodeJpeg(desc);
}

struct SyntheticSkin {
    std::string Dir;
    std::vector<std::string> Files;  // full paths with extension
    SkinModel Model;

    SyntheticSkin() {
        Dir = (fs::temp_directory_path() / "quillon-bench-skin").string();
        // Leftovers of an interrupted run would otherwise stay in the folder the loader searches.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> side(16, 120);
        Model.SkinDir = Dir + "/";
        Model.FolderList = {"%skin%"};
        for (int i = 0; i < 600; ++i) {
            // Typical interface pieces: mostly small, every tenth a large panel.
            int w = side(random), h = side(random);
            if (i % 10 == 0) {
                w = 300;
                h = 200;
            }
            std::string name = "p";
            name += std::to_string(i);
            std::string bytes;
            std::string file;
            // Multiples of 20 are also multiples of 10, so all 30 JPEGs are large panels. Of the
            // 570 bitmaps, 190 have 8 bits and 380 have 24.
            if (i % 20 == 0) {
                name += ".jpg";
                file = Dir + "/" + name;
                bytes = Jpeg(w, h);
            } else {
                file = Dir + "/" + name + ".bmp";
                bytes = Bmp(w, h, i % 3 == 0 ? 8 : 24);
            }
            // The temporary stream closes at the end of this statement, so the file is complete
            // before anything reads it.
            std::ofstream(file, std::ios::binary) << bytes;
            Files.push_back(file);
            // JPEGs are listed with their extension and bitmaps without (p20.jpg but p21), so the
            // loader has to find the .bmp itself.
            Model.FileLists[0].push_back({name, 0, 0});
        }
    }
    ~SyntheticSkin() { fs::remove_all(Dir); }
};

SyntheticSkin& Skin() {
    static SyntheticSkin skin;
    return skin;
}

struct NullHost : SkinLoadHost {
    void ProgressStart(int) override {}
    void ProgressStep() override {}
    // A picture that fails to load would make the pass look faster than it is, so the run stops
    // instead.
    void OpenFailure(const FileNameSize&, LoadFailure) override { std::abort(); }
    void Findings(const FileNameSize&, int) override {}
};

void BM_LoadSkinPictures(benchmark::State& state) {
    SyntheticSkin& skin = Skin();
    NullHost host;
    for (auto _ : state) {
        // A new lookup for each pass, so none starts with what an earlier one stored in this
        // object.
        CaseInsensitiveLookup lookup;
        LoadSkinPictures(skin.Model, host, lookup);
        benchmark::DoNotOptimize(skin.Model.SkinFiles.data());
    }
}
BENCHMARK(BM_LoadSkinPictures)->Unit(benchmark::kMillisecond);

// The least work: read each file and either copy its pixel area or decode it to RGB.
void BM_Floor(benchmark::State& state) {
    SyntheticSkin& skin = Skin();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (const std::string& file : skin.Files) {
            const std::string bytes = ReadFileBytes(file);
            if (file.ends_with(".jpg")) {
                DecodeJpegFloor(bytes, pixels);
            } else {
                std::uint32_t offset;
                // Bytes 10 to 13 of a bitmap file hold the offset of its pixel area, little-endian
                // as on the host this copy assumes.
                std::memcpy(&offset, bytes.data() + 10, 4);
                pixels.assign(bytes.begin() + offset, bytes.end());
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_QImage(benchmark::State& state) {
    SyntheticSkin& skin = Skin();
    for (auto _ : state) {
        for (const std::string& file : skin.Files) {
            QImage image(QString::fromStdString(file));
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_QImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The shipped sample skin opened through the session's road, from its folder and from the
// same folder zipped under a wrapper folder: the archive's cost is reading its directory and
// inflating the members the skin reads into memory, where the loader reads them.
struct ZippedSample {
    fs::path Dir = fs::temp_directory_path() / ("quillon-bench-zip-" + std::to_string(::getpid()));
    std::string Zip = (Dir / "MySkin.zip").string();
    ZippedSample() {
        fs::create_directories(Dir);
        fs::copy(fs::path(QUILLON_SOURCE_DIR) / "data/sample-skin", Dir / "MySkin",
                 fs::copy_options::recursive);
        const std::string command =
            "cd '" + Dir.string() + "' && python3 -m zipfile -c MySkin.zip MySkin/ >/dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    ~ZippedSample() { fs::remove_all(Dir); }
};

// One copy for every benchmark of the run.
ZippedSample& Zipped() {
    static ZippedSample sample;
    return sample;
}

void OpenSample(benchmark::State& state, bool zipped) {
    ZippedSample& sample = Zipped();
    NoTextRenderer text;
    const std::string place =
        zipped ? sample.Zip : std::string(QUILLON_SOURCE_DIR) + "/data/sample-skin";
    const SessionPaths paths{std::string(QUILLON_SOURCE_DIR) + "/data/",
                             std::string(QUILLON_SOURCE_DIR) + "/data/setting.txt",
                             {}};
    for (auto _ : state) {
        SkinSession session(paths, text);
        session.SetSceneOnly(true);
        if (LoadSkinFolder(session, place).What != FolderLoadProblem::Kind::None) std::abort();
        benchmark::DoNotOptimize(session.Model().SkinFiles.data());
    }
}
void BM_OpenSampleFolder(benchmark::State& state) { OpenSample(state, false); }
void BM_OpenSampleZip(benchmark::State& state) { OpenSample(state, true); }
BENCHMARK(BM_OpenSampleFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSampleZip)->Unit(benchmark::kMillisecond);

// The least any open of the zipped sample costs: every member's bytes out of the archive
// (libarchive's inflate and CRC), with nothing decoded or looked up.
void BM_InflateSampleZip(benchmark::State& state) {
    ZippedSample& sample = Zipped();
    const int fd = ::open(sample.Zip.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    const ArchiveSource source = ArchiveSource::File(fd);
    std::vector<int> files;
    for (const ArchiveMember& member : ReadArchiveDirectory(source).Members)
        if (member.Kind == MemberKind::File) files.push_back(member.Number);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        ReadArchiveMembers(source, files, MaxPictureFileBytes,
                           [&](const ArchiveMember&, std::string&& got) { bytes += got.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    ::close(fd);
    state.SetLabel(std::to_string(files.size()) + " members, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_InflateSampleZip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
