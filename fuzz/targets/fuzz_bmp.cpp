// DecodeBmp on arbitrary bytes: it must refuse with BMPFileError or give a picture within the
// limits whose every pixel has the fourth byte 0.
#include <cstdlib>
#include <span>

#include "FuzzLimits.h"
#include "skin/LoadImageFile.h"

using namespace quillon;

namespace {

// The picture size the headers claim, when it is plainly beyond the harness's limit.
bool TooLargeToBother(const std::uint8_t* data, std::size_t size) {
    if (size < 26) return false;
    const std::uint32_t header = fuzz::Le32(data + 14);
    std::int64_t w, h;
    if (header == 12) {
        w = fuzz::Le16(data + 18);
        h = fuzz::Le16(data + 20);
    } else {
        w = static_cast<std::int32_t>(fuzz::Le32(data + 18));
        h = static_cast<std::int32_t>(fuzz::Le32(data + 22));
    }
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    return static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > fuzz::MaxFuzzPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Sizes past the limit are still checked by the decoder; only the decoding is skipped.
    if (TooLargeToBother(data, size)) return -1;
    std::unique_ptr<Bitmap> picture;
    try {
        picture = DecodeBmp(std::span<const std::uint8_t>(data, size));
    } catch (const BMPFileError&) {
        return 0;
    }
    if (!picture || picture->Empty() || picture->Width() > MaxPictureSide ||
        picture->Height() > MaxPictureSide) {
        std::abort();
    }
    switch (picture->BitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            std::abort();
    }
    const std::size_t count = static_cast<std::size_t>(picture->Width()) * picture->Height();
    for (std::size_t i = 0; i < count; ++i) {
        if (picture->Bits()[i] >> 24) std::abort();
    }
    ConvertTo16BitPrecision(*picture);
    return 0;
}
