// Decoding a skin picture beside the least any decoder must spend: copying the decoded
// bytes for bitmaps, and libjpeg-turbo's own decode into its default RGB rows for JPEG.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "JpegFloor.h"
#include "skin/LoadImageFile.h"

namespace {

using quillon::Bitmap;

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

// A bottom-up bitmap file with a 40-byte header; a grey palette at 8 bits.
std::string MakeBmp(int bpp, int width, int height) {
    quillon::test::BmpDescription desc;
    desc.Width = width;
    desc.Height = height;
    desc.BitsPerPixel = static_cast<std::uint16_t>(bpp);
    if (bpp == 8) {
        for (std::uint32_t i = 0; i < 256; ++i) desc.Palette.push_back(i * 0x010101);
    }
    const int stride = (width * bpp + 31) / 32 * 4;
    desc.Pixels.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * bpp / 8; ++x) {
            desc.Pixels[static_cast<std::size_t>(y) * stride + x] =
                static_cast<std::uint8_t>(x * 7 + y * 3);
        }
    }
    return quillon::test::BuildBmp(desc);
}

std::string MakeJpeg(int width, int height) {
    quillon::test::JpegDescription desc;
    desc.Width = width;
    desc.Height = height;
    desc.Quality = 90;
    desc.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>((x * y) >> 6)};
    };
    return quillon::test::EncodeJpeg(desc);
}

using quillon::test::AsBytes;

void DecodeBmp(benchmark::State& state, int bpp) {
    const std::string file = MakeBmp(bpp, WindowWidth, WindowHeight);
    for (auto _ : state) {
        auto b = quillon::DecodeBmp(AsBytes(file));
        benchmark::DoNotOptimize(b->Bits());
    }
    state.SetBytesProcessed(state.iterations() * WindowWidth * WindowHeight * 4);
}

// The floor: the decoded picture's bytes copied into a fresh buffer.
void CopyDecodedBytes(benchmark::State& state) {
    const std::vector<std::uint32_t> decoded(WindowWidth * WindowHeight, 0x123456);
    for (auto _ : state) {
        std::vector<std::uint32_t> copy(decoded.size());
        std::memcpy(copy.data(), decoded.data(), decoded.size() * 4);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * WindowWidth * WindowHeight * 4);
}

void DecodeJpeg(benchmark::State& state) {
    const std::string file = MakeJpeg(300, 400);
    for (auto _ : state) {
        auto b = quillon::DecodeJpeg(AsBytes(file));
        benchmark::DoNotOptimize(b->Bits());
    }
}

// The floor: libjpeg-turbo alone, into its default 3-byte RGB rows.
void LibjpegToRgb(benchmark::State& state) {
    const std::string file = MakeJpeg(300, 400);
    for (auto _ : state) {
        std::vector<unsigned char> pixels;
        quillon::DecodeJpegFloor(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Tiny files that claim huge pictures: what refusing them costs. The scan bomb at
// 2400 x 2400 is within the pixels-per-byte rule, so it is decoded until its scans have
// passed over too many pixels.
void RefuseBomb(benchmark::State& state, bool jpeg, int side) {
    const std::string file =
        jpeg ? quillon::test::ScanBombJpeg(side, side, 500) : quillon::test::RleBombBmp(side, side);
    for (auto _ : state) {
        try {
            auto b = jpeg ? quillon::DecodeJpeg(AsBytes(file)) : quillon::DecodeBmp(AsBytes(file));
            benchmark::DoNotOptimize(b.get());
            state.SkipWithError("a bomb was decoded");
            break;
        } catch (const quillon::BMPFileError&) {
        }
    }
}

void ConvertPrecision(benchmark::State& state) {
    Bitmap b(WindowWidth, WindowHeight, 0x123456);
    for (auto _ : state) {
        quillon::ConvertTo16BitPrecision(b);
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetBytesProcessed(state.iterations() * WindowWidth * WindowHeight * 4);
}

}  // namespace

BENCHMARK_CAPTURE(DecodeBmp, 24bpp_800x600, 24);
BENCHMARK_CAPTURE(DecodeBmp, 8bpp_800x600, 8);
BENCHMARK(CopyDecodedBytes);
BENCHMARK(DecodeJpeg);
BENCHMARK(LibjpegToRgb);
BENCHMARK(ConvertPrecision);
BENCHMARK_CAPTURE(RefuseBomb, rle_8192, false, 8192);
BENCHMARK_CAPTURE(RefuseBomb, progressive_8192, true, 8192);
BENCHMARK_CAPTURE(RefuseBomb, progressive_2400, true, 2400)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
