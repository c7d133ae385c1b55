// DecodeJpeg on arbitrary bytes: it must refuse with BMPFileError or give a picture within the
// limits, counted as 24 bits, whose every pixel has the fourth byte 0.
#include <cstdlib>
#include <span>

#include "FuzzLimits.h"
#include "skin/LoadImageFile.h"

using namespace quillon;

namespace {

// The size a frame header (SOF0 to SOF15, not DHT, JPG or DAC) claims, when any claims more
// pixels than the harness's limit.
bool TooLargeToBother(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 9 <= size; ++i) {
        if (data[i] != 0xFF) continue;
        const std::uint8_t m = data[i + 1];
        if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
        const std::uint64_t h = (data[i + 5] << 8) | data[i + 6];
        const std::uint64_t w = (data[i + 7] << 8) | data[i + 8];
        if (w * h > fuzz::MaxFuzzPixels) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (TooLargeToBother(data, size)) return -1;
    std::unique_ptr<Bitmap> picture;
    try {
        picture = DecodeJpeg(std::span<const std::uint8_t>(data, size));
    } catch (const BMPFileError&) {
        return 0;
    }
    if (!picture || picture->Empty() || picture->Width() > MaxPictureSide ||
        picture->Height() > MaxPictureSide || picture->BitsPerPixel != 24) {
        std::abort();
    }
    const std::size_t count = static_cast<std::size_t>(picture->Width()) * picture->Height();
    for (std::size_t i = 0; i < count; ++i) {
        if (picture->Bits()[i] >> 24) std::abort();
    }
    return 0;
}
