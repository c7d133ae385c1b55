#include "skin/LoadImageFile.h"

namespace quillon {

void CheckPictureCost(std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                      bool compressed, std::uint64_t pixelsLeft) {
    if (width > MaxPictureSide || height > MaxPictureSide) {
        throw BMPFileError(LoadFailure::TooLarge);
    }
    const std::uint64_t pixels = width * height;
    if (pixels > MaxPicturePixels) throw BMPFileError(LoadFailure::TooLarge);
    // What the file itself is comes first; the budget depends on the pictures before it.
    if (compressed && pixels > CheapPixels && pixels / MaxPixelsPerByte > fileBytes) {
        throw BMPFileError(LoadFailure::TooCostly);
    }
    if (pixels > pixelsLeft) throw BMPFileError(LoadFailure::OverBudget);
}

}  // namespace quillon
