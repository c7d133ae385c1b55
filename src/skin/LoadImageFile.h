#pragma once
// Turns one picture file of a skin into the bitmap of its slot.
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>

#include "definition/Model.h"
#include "skin/LoadFailure.h"

namespace quillon {

class CaseInsensitiveLookup;

// The file cannot be opened or decoded; Reason tells why.
class BMPFileError : public std::exception {
public:
    explicit BMPFileError(LoadFailure reason = LoadFailure::Damaged) : Reason(reason) {}
    const char* what() const noexcept override { return "BMPFileError"; }
    LoadFailure Reason;
};

// The picture loaded but its depth (bit value 1) or size (bit value 2) is not what the
// definition expects, or its file is damaged and it shows only what decoded (bit value 4).
class LoadFindings : public std::exception {
public:
    explicit LoadFindings(int value) : Value(value) {}
    const char* what() const noexcept override { return "LoadFindings"; }
    int Value;
};

constexpr int FindingDepth = 1;
constexpr int FindingSize = 2;
constexpr int FindingDamaged = 4;

// The limits of one picture. Skin pictures are of interface size (a whole skin decodes
// to a few megapixels); these leave room for any backdrop a screen can show.
constexpr int MaxPictureSide = 16384;
constexpr std::uint64_t MaxDecodedBytes = 256ull << 20;
constexpr std::uint64_t MaxPicturePixels = MaxDecodedBytes / sizeof(Pixel);
// No picture file the decoders accept is larger: a 32-bit bitmap of MaxPicturePixels
// with its headers. A larger file is refused before it is read.
constexpr std::uint64_t MaxPictureFileBytes = MaxDecodedBytes + (1u << 20);
// Run-length bitmaps and progressive JPEGs can claim a huge picture in a tiny file. Up to
// CheapPixels that costs little; beyond, a picture may have at most MaxPixelsPerByte
// pixels per byte of its file (real pictures have a few).
constexpr std::uint64_t CheapPixels = 4ull << 20;
constexpr std::uint64_t MaxPixelsPerByte = 1024;
// Each scan of a progressive JPEG is one more pass over the whole picture; real files
// have about ten. A file may have at most MaxJpegScans, and all its scans together may
// pass over at most MaxJpegPasses times the pixels that its size allows by the rule above.
constexpr int MaxJpegScans = 500;
constexpr std::uint64_t MaxJpegPasses = 10;
// The decoded pixels of all pictures of one skin load together (256 MiB of bitmaps).
constexpr std::uint64_t SkinPixelBudget = 64ull << 20;

// Throws BMPFileError when a picture of width x height from a file of fileBytes bytes
// is over the limits above (TooLarge), has too many pixels for its file when its format
// allows absurd ratios (compressed: TooCostly), or is over pixelsLeft (OverBudget).
void CheckPictureCost(std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                      bool compressed, std::uint64_t pixelsLeft);

// Decoders from bytes in memory. Both throw BMPFileError on anything they cannot read,
// never allocate more than the limits above allow and check them before allocating;
// pixelsLeft is what the load may still decode. Their pixels have the fourth byte 0;
// BitsPerPixel is the file's depth (24 for every JPEG). A file damaged past its headers
// (cut short, corrupt picture data, runs without their end) decodes as far as it goes
// and sets *damaged when given.
std::unique_ptr<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes,
                                  std::uint64_t pixelsLeft = MaxPicturePixels,
                                  bool* damaged = nullptr);
std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                   std::uint64_t pixelsLeft = MaxPicturePixels,
                                   bool* damaged = nullptr);

// How many bytes from the start of a bitmap file DecodeBmp can use at most, told by the
// file's first bytes (BmpHeadBytes of them, or the whole file when shorter); UINT64_MAX
// when they do not tell. Reading more than that is wasted. Throws BMPFileError, as
// DecodeBmp would, when the header claims a picture over the limits for a file of
// fileSize bytes and a load with pixelsLeft, so that such a file is not read at all.
constexpr std::size_t BmpHeadBytes = 14 + 124;
std::uint64_t BmpBytesUsed(std::span<const std::uint8_t> head, std::uint64_t fileSize = UINT64_MAX,
                           std::uint64_t pixelsLeft = MaxPicturePixels);

// The same check for a JPEG file from its first bytes (JpegHeadBytes of them, or the whole
// file when shorter); nothing is checked when its headers do not end within them.
constexpr std::size_t JpegHeadBytes = 64 << 10;
void CheckJpegHead(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                   std::uint64_t pixelsLeft);

// Reduces every pixel to 16-bit display precision (5-6-5) and widens it back to 8 bits
// per channel; the fourth byte becomes 0.
void ConvertTo16BitPrecision(Bitmap& bitmap);

// The file a declared picture is read from: a name holding ".jpg" as it stands, any other
// with ".bmp" added.
std::string PictureFilePath(const std::string& path);

// What one skin load may still decode, in pixels; each picture loaded takes its share.
struct PixelBudget {
    std::uint64_t Left = SkinPixelBudget;
};

// path is a file-system path: a JPEG when it contains ".jpg" (exact bytes), otherwise a
// Windows bitmap read from path + ".bmp". When lookup is given, the file is found through
// it without regard to case; when budget is given, the picture must fit in it and takes
// its pixels from it. Throws BMPFileError, or LoadFindings after a complete load.
void LoadImageFile(SkinFile& slot, const std::string& path, int expectedWidth, int expectedHeight,
                   CaseInsensitiveLookup* lookup = nullptr, PixelBudget* budget = nullptr);

}  // namespace quillon
