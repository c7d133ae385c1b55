#pragma once
// Turns one picture file of a skin into the bitmap of its slot.
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>

#include "definition/Model.h"

namespace quillon {

class CaseInsensitiveLookup;

// The file cannot be opened or decoded.
class BMPFileError : public std::exception {
public:
    const char* what() const noexcept override { return "BMPFileError"; }
};

// The picture loaded completely but its depth (bit value 1) or size (bit value 2)
// is not what the definition expects.
class LoadFindings : public std::exception {
public:
    explicit LoadFindings(int value) : Value(value) {}
    const char* what() const noexcept override { return "LoadFindings"; }
    int Value;
};

constexpr int FindingDepth = 1;
constexpr int FindingSize = 2;

// Decoders from bytes in memory. Both throw BMPFileError on anything they cannot read,
// and never allocate more than the sane limits below. Their pixels have the fourth byte
// 0; BitsPerPixel is the file's depth (24 for every JPEG).
constexpr int MaxPictureSide = 16384;
constexpr std::uint64_t MaxDecodedBytes = 256ull << 20;
std::unique_ptr<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes);
std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes);

// Reduces every pixel to 16-bit display precision (5-6-5) and widens it back to 8 bits
// per channel; the fourth byte becomes 0.
void ConvertTo16BitPrecision(Bitmap& bitmap);

// The file a declared picture is read from: a name holding ".jpg" as it stands, any other
// with ".bmp" added.
std::string PictureFilePath(const std::string& path);

// path is a file-system path: a JPEG when it contains ".jpg" (exact bytes), otherwise a
// Windows bitmap read from path + ".bmp". When lookup is given, the file is found through
// it without regard to case. Throws BMPFileError, or LoadFindings after a complete load.
void LoadImageFile(SkinFile& slot, const std::string& path, int expectedWidth,
                   int expectedHeight, CaseInsensitiveLookup* lookup = nullptr);

}  // namespace quillon
