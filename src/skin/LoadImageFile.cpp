#include "skin/LoadImageFile.h"

#include <algorithm>
#include <new>

#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/PictureName.h"

namespace quillon {

namespace {

LoadFailure FailureOf(FileProblem problem) {
    switch (problem) {
        case FileProblem::Missing:
            return LoadFailure::Missing;
        case FileProblem::NotRegularFile:
            return LoadFailure::NotRegularFile;
        case FileProblem::TooLarge:
            return LoadFailure::TooLarge;
        case FileProblem::NameUnreachable:
            return LoadFailure::NameUnreachable;
        default:
            return LoadFailure::CannotRead;
    }
}

// Reads what the decoder can use of the file into buffer and gives its length: a JPEG
// whole, a bitmap only as far as its header says its pixels go. A file whose header
// already shows a picture over the limits is not read beyond it.
std::size_t ReadPictureBytes(const std::string& path, bool jpeg, std::uint64_t pixelsLeft,
                             std::vector<std::uint8_t>& buffer) {
    InputFile file(path, MaxPictureFileBytes);
    const std::size_t size = static_cast<std::size_t>(file.Size());
    const std::size_t head = std::min(size, jpeg ? JpegHeadBytes : BmpHeadBytes);
    if (buffer.size() < head) buffer.resize(head);
    std::size_t filled = file.Read(buffer.data(), head);
    std::size_t wanted = size;
    if (jpeg) {
        CheckJpegHead({buffer.data(), filled}, size, pixelsLeft);
    } else {
        wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(size, BmpBytesUsed({buffer.data(), filled}, size, pixelsLeft)));
    }
    if (buffer.size() < wanted) buffer.resize(wanted);
    if (wanted > filled) filled += file.Read(buffer.data() + filled, wanted - filled);
    return filled;
}

// Reads and decodes the file; read is the path read, set before any failure is thrown.
std::unique_ptr<Bitmap> ReadPicture(const std::string& file, bool jpeg,
                                    CaseInsensitiveLookup* lookup, std::uint64_t pixelsLeft,
                                    bool& damaged, std::string& read) {
    // The file's bytes live only while it is decoded.
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    read = file;
    try {
        length = ReadPictureBytes(file, jpeg, pixelsLeft, buffer);
    } catch (const FileReadError& e) {
        // Looked up without regard to case only when the name as written fails, so that a
        // file found as written is looked at once, by the read itself. The lookup gives
        // the name as written back when that exists, and then its failure stands.
        std::string found = lookup ? lookup->Resolve(file) : file;
        if (found == file) throw BMPFileError(FailureOf(e.Problem()));
        read = std::move(found);
        try {
            length = ReadPictureBytes(read, jpeg, pixelsLeft, buffer);
        } catch (const FileReadError& again) {
            throw BMPFileError(FailureOf(again.Problem()));
        }
    }
    return jpeg ? DecodeJpeg({buffer.data(), length}, pixelsLeft, &damaged)
                : DecodeBmp({buffer.data(), length}, pixelsLeft, &damaged);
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

std::string PictureFilePath(const std::string& path) {
    return NamesJpeg(path) ? path : path + ".bmp";
}

void LoadImageFile(SkinFile& slot, const std::string& path, int expectedWidth, int expectedHeight,
                   CaseInsensitiveLookup* lookup, PixelBudget* budget) {
    // The old picture goes before the new one is read, so both are never held at once.
    slot.Bitmap.reset();
    slot.Bitmap = std::make_unique<Bitmap>();

    // Cut at a NUL byte, the name would open another file.
    if (path.find('\0') != std::string::npos) throw BMPFileError(LoadFailure::NameUnreachable);
    const bool jpeg = NamesJpeg(path);
    const std::string file = PictureFilePath(path);
    std::unique_ptr<Bitmap> picture;
    bool damaged = false;
    try {
        picture = ReadPicture(file, jpeg, lookup, budget ? budget->Left : MaxPicturePixels, damaged,
                              slot.Path);
    } catch (const BMPFileError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw BMPFileError(LoadFailure::TooLarge);
    } catch (...) {
        // Whatever else kept the file from being read or decoded, the caller only needs
        // to know that it could not be.
        throw BMPFileError();
    }
    if (budget) {
        budget->Left -= static_cast<std::uint64_t>(picture->Width()) * picture->Height();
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
    const int findings =
        Findings(bitmap, expectedWidth, expectedHeight) | (damaged ? FindingDamaged : 0);
    ConvertTo16BitPrecision(bitmap);
    slot.Bounds = Rect{0, 0, bitmap.Width(), bitmap.Height()};
    if (findings != 0) {
        throw LoadFindings(findings);
    }
}

}  // namespace quillon
