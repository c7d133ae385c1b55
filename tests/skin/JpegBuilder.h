#pragma once
// Makes JPEG files in memory with libjpeg's compressor, for decoder tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace quillon::test {

struct JpegDescription {
    int Width = 32;
    int Height = 32;
    // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK; Sample gives that many bytes per pixel.
    J_COLOR_SPACE Input = JCS_RGB;
    // The colour space stored in the file; JCS_UNKNOWN keeps libjpeg's default.
    J_COLOR_SPACE Stored = JCS_UNKNOWN;
    bool Progressive = false;
    std::vector<jpeg_scan_info> Scans;  // a scan script of its own, when not empty
    int Quality = 95;
    std::function<std::vector<std::uint8_t>(int x, int y)> Sample;
};

std::string EncodeJpeg(const JpegDescription& desc);

// A progressive greyscale JPEG of `scans` scans (at most 704) that carry next to no data,
// whose frame header claims width x height pixels: a file of some 40 bytes a scan, each
// scan one more pass over a picture of the full size.
std::string ScanBombJpeg(int width, int height, int scans);

// Offset of the frame header's marker (SOF0 or SOF2) in a file EncodeJpeg made.
std::size_t FrameHeaderOffset(const std::string& jpeg);
// Offset of the first scan header (SOS).
std::size_t FirstScanOffset(const std::string& jpeg);

// Whether two pixels differ by at most tolerance in each of their four bytes, as lossy
// pictures are compared.
bool NearPixel(std::uint32_t a, std::uint32_t b, int tolerance);

}  // namespace quillon::test
