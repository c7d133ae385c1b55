#include "skin/LoadImageFile.h"

#include "platform/LineList.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

std::unique_ptr<Bitmap> ReadPicture(const std::string& path, bool jpeg,
                                    CaseInsensitiveLookup* lookup) {
    const std::string file = lookup ? lookup->Resolve(path) : path;
    // A skin has hundreds of files: one buffer serves them all, so reading costs no new
    // memory per file. A rare huge file does not keep its memory afterwards.
    thread_local std::vector<std::uint8_t> buffer;
    const std::size_t length = ReadFileInto(file, buffer);
    std::unique_ptr<Bitmap> picture =
        jpeg ? DecodeJpeg({buffer.data(), length}) : DecodeBmp({buffer.data(), length});
    if (buffer.size() > (64u << 20)) std::vector<std::uint8_t>().swap(buffer);
    return picture;
}

int Findings(const Bitmap& picture, int expectedWidth, int expectedHeight) {
    int findings = 0;
    if (picture.BitsPerPixel != 8 && picture.BitsPerPixel != 24) {
        findings |= FindingDepth;
    }
    if (expectedWidth != 0 && expectedHeight != 0 &&
        (picture.Width() != expectedWidth || picture.Height() != expectedHeight)) {
        findings |= FindingSize;
    }
    return findings;
}

}  // namespace

void ConvertTo16BitPrecision(Bitmap& bitmap) {
    if (bitmap.Empty()) {
        return;
    }
    const auto convert = [](Pixel v) -> Pixel {
        return ((v & 0xE000E0) >> 5) | (v & 0xF8FCF8) | ((v & 0xC000) >> 6);
    };
    Pixel* p = bitmap.Bits();
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    // Fixed blocks of 8 let the compiler use vector instructions at -O2.
    constexpr std::size_t Block = 8;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            p[i + k] = convert(p[i + k]);
        }
    }
    for (; i < count; ++i) {
        p[i] = convert(p[i]);
    }
}

void LoadImageFile(SkinFile& slot, const std::string& path, int expectedWidth, int expectedHeight,
                   CaseInsensitiveLookup* lookup) {
    // The old picture goes before the new one is read, so both are never held at once.
    slot.Bitmap.reset();
    slot.Bitmap = std::make_unique<Bitmap>();

    const bool jpeg = path.find(".jpg") != std::string::npos;
    const std::string file = jpeg ? path : path + ".bmp";
    slot.Path = lookup ? lookup->Resolve(file) : file;
    std::unique_ptr<Bitmap> picture;
    try {
        picture = ReadPicture(file, jpeg, lookup);
    } catch (...) {
        // Whatever kept the file from being read or decoded, the caller only needs to
        // know that it could not be.
        throw BMPFileError();
    }

    Bitmap& bitmap = *slot.Bitmap;
    bitmap = std::move(*picture);
    if (jpeg) {
        bitmap.Transparent = false;
        bitmap.BitsPerPixel = 24;
    } else {
        bitmap.Transparent = true;
        bitmap.TransparentColor = clFuchsia;
    }
    const int findings = Findings(bitmap, expectedWidth, expectedHeight);
    ConvertTo16BitPrecision(bitmap);
    slot.Bounds = Rect{0, 0, bitmap.Width(), bitmap.Height()};
    if (findings != 0) {
        throw LoadFindings(findings);
    }
}

}  // namespace quillon
