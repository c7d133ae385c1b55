// Decoding a skin picture beside the least any decoder must spend: copying the decoded
// bytes for bitmaps, and libjpeg-turbo's own decode into its default RGB rows for JPEG.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "skin/LoadImageFile.h"

namespace {

using quillon::Bitmap;

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(v >> (8 * i)));
    }
}

// A bottom-up bitmap file with a 40-byte header; a grey palette at 8 bits.
std::string MakeBmp(int bpp, int width, int height) {
    const int stride = (width * bpp + 31) / 32 * 4;
    const int paletteBytes = bpp == 8 ? 256 * 4 : 0;
    const int offset = 14 + 40 + paletteBytes;
    std::string f = "BM";
    Put(f, offset + stride * height, 4);
    Put(f, 0, 4);
    Put(f, offset, 4);
    Put(f, 40, 4);
    Put(f, width, 4);
    Put(f, height, 4);
    Put(f, 1, 2);
    Put(f, bpp, 2);
    Put(f, 0, 4);
    Put(f, stride * height, 4);
    Put(f, 0, 16);
    for (int i = 0; i < paletteBytes / 4; ++i) {
        Put(f, i * 0x010101, 4);
    }
    for (int y = 0; y < height; ++y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width * bpp / 8; ++x) {
            row[x] = static_cast<char>(x * 7 + y * 3);
        }
        f += row;
    }
    return f;
}

std::string MakeJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(width * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<unsigned char>(x);
            row[x * 3 + 1] = static_cast<unsigned char>(y);
            row[x * 3 + 2] = static_cast<unsigned char>((x * y) >> 6);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void DecodeBmp(benchmark::State& state, int bpp) {
    const std::string file = MakeBmp(bpp, WindowWidth, WindowHeight);
    for (auto _ : state) {
        auto b = quillon::DecodeBmp(Bytes(file));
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
        auto b = quillon::DecodeJpeg(Bytes(file));
        benchmark::DoNotOptimize(b->Bits());
    }
}

// The floor: libjpeg-turbo alone, into its default 3-byte RGB rows.
void LibjpegToRgb(benchmark::State& state) {
    const std::string file = MakeJpeg(300, 400);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<unsigned char> pixels(info.output_width * info.output_height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + info.output_scanline * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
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
BENCHMARK_MAIN();
