// JPEG pictures through libjpeg(-turbo), decoded as 32-bit blue-green-red rows.
//
// libjpeg reports errors by calling error_exit, which must not return. Ours longjmps
// back into one of the two small functions below that set the jump point. Those frames
// and the libjpeg frames between hold no C++ object with a destructor, so the jump
// skips no clean-up; the caller turns their false result into BMPFileError.
//
// Damaged data that libjpeg only warns about (a file cut short, corrupt entropy data)
// decodes as far as the data goes and the rest comes out grey, as a picture viewer
// shows it. CMYK and YCCK pictures are converted to RGB, reading the ink values
// inverted as Adobe applications write them.

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

// The working memory libjpeg may take beside our bitmap: the coefficients of a
// progressive picture need up to twice the bytes of its 32-bit pixels.
constexpr std::uint64_t MaxLibjpegMemory = 2 * MaxDecodedBytes;
// Rows asked for at once; libjpeg hands out up to its own row group per call.
constexpr int RowsPerCall = 16;

struct ErrorManager {
    jpeg_error_mgr Base;  // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf Jump;
    // libjpeg warned of picture data it could not use: a part of the picture is made up.
    bool Damaged;
};

// Counts the scans as libjpeg reads them; a file with too many, or whose scans pass
// over too many pixels for its size, is given up.
struct ScanLimit {
    jpeg_progress_mgr Base;  // first, so libjpeg's pointer to it is a pointer to us
    std::uint64_t PixelsPerScan;
    std::uint64_t MaxPixelPasses;
    bool Exceeded;
};

struct Decompressor {
    jpeg_decompress_struct Info;
    ErrorManager Errors;
    ScanLimit Progress;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->Jump, 1);
}

void Silent(j_common_ptr) {}

// Warnings about the picture data itself; the others (an unknown JFIF revision, say)
// leave every pixel as its author made it.
bool DataWarning(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        default:
            return false;
    }
}

// Level -1 is a warning; higher levels are trace messages.
void NoteWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0) {
        ++errors->Base.num_warnings;
        if (DataWarning(errors->Base.msg_code)) errors->Damaged = true;
    }
}

void LimitScans(j_common_ptr info) {
    if (!info->is_decompressor) return;
    const auto scans =
        static_cast<std::uint64_t>(reinterpret_cast<j_decompress_ptr>(info)->input_scan_number);
    auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
    if (scans > MaxJpegScans || scans * limit->PixelsPerScan > limit->MaxPixelPasses) {
        limit->Exceeded = true;
        JumpOut(info);
    }
}

bool IsInk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Only C data in this frame (see the top of the file).
bool ReadHeader(Decompressor& d, const std::uint8_t* data, std::size_t size) {
    if (setjmp(d.Errors.Jump)) {
        return false;
    }
    jpeg_create_decompress(&d.Info);
    d.Info.progress = &d.Progress.Base;
    d.Info.mem->max_memory_to_use = static_cast<long>(MaxLibjpegMemory);
    jpeg_mem_src(&d.Info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.Info, TRUE);
    d.Info.out_color_space = IsInk(d.Info.jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGRX;
    return true;
}

// libjpeg fills the fourth byte with 255; ours are 0.
void CopyBgrx(const std::uint8_t* src, Pixel* dst, int width) {
    std::memcpy(dst, src, static_cast<std::size_t>(width) * sizeof(Pixel));
    // Fixed blocks of 8 let the compiler use vector instructions at -O2.
    constexpr int Block = 8;
    int x = 0;
    for (; x + Block <= width; x += Block) {
        for (int k = 0; k < Block; ++k) {
            dst[x + k] &= 0xFFFFFF;
        }
    }
    for (; x < width; ++x) {
        dst[x] &= 0xFFFFFF;
    }
}

void CopyInk(const std::uint8_t* src, Pixel* dst, int width) {
    for (int x = 0; x < width; ++x, src += 4) {
        // Inverted ink: 255 is none. Each channel is its ink times the black.
        const std::uint32_t k = src[3];
        const std::uint32_t r = (src[0] * k + 127) / 255;
        const std::uint32_t g = (src[1] * k + 127) / 255;
        const std::uint32_t b = (src[2] * k + 127) / 255;
        dst[x] = (r << 16) | (g << 8) | b;
    }
}

// A group of rows for libjpeg to write into, copied to the bitmap while it is still in
// the cache. libjpeg-turbo writes rows that start on a 16-byte boundary with stores
// that bypass the cache, which would make the fourth-byte pass read them back from
// memory (measured: a third slower than decoding alone); these rows never start on one.
class ScratchRows {
public:
    explicit ScratchRows(int width)
        : stride_((static_cast<std::size_t>(width) * 4 + 15) / 16 * 16),
          bytes_(stride_ * RowsPerCall + 16) {}
    std::uint8_t* Row(int i) { return bytes_.data() + 4 + static_cast<std::size_t>(i) * stride_; }

private:
    std::size_t stride_;
    std::vector<std::uint8_t> bytes_;
};

// Only C data in this frame (see the top of the file); out and scratch belong to the
// caller.
bool DecodeRows(Decompressor& d, Bitmap& out, ScratchRows& scratch) {
    if (setjmp(d.Errors.Jump)) {
        return false;
    }
    jpeg_start_decompress(&d.Info);
    if (d.Info.output_width != static_cast<JDIMENSION>(out.Width()) ||
        d.Info.output_height != static_cast<JDIMENSION>(out.Height()) ||
        d.Info.output_components != 4) {
        return false;
    }
    const auto copy = d.Info.out_color_space == JCS_CMYK ? CopyInk : CopyBgrx;
    while (d.Info.output_scanline < d.Info.output_height) {
        const int first = static_cast<int>(d.Info.output_scanline);
        const int wanted = std::min(RowsPerCall, out.Height() - first);
        JSAMPROW rows[RowsPerCall];
        for (int i = 0; i < wanted; ++i) {
            rows[i] = scratch.Row(i);
        }
        const int got = static_cast<int>(jpeg_read_scanlines(&d.Info, rows, wanted));
        if (got <= 0) {
            return false;  // a memory source never suspends; guard against looping anyway
        }
        for (int i = 0; i < got; ++i) {
            copy(rows[i], out.Row(first + i), out.Width());
        }
    }
    // Every row is in; whatever follows the picture in the file does not matter, so
    // jpeg_finish_decompress is not called and jpeg_destroy_decompress releases all.
    return true;
}

// Releases libjpeg's memory on every way out of DecodeJpeg.
class DecompressorGuard {
public:
    DecompressorGuard() {
        d_.Info.err = jpeg_std_error(&d_.Errors.Base);
        d_.Errors.Base.error_exit = JumpOut;
        d_.Errors.Base.output_message = Silent;
        d_.Errors.Base.emit_message = NoteWarning;
        d_.Progress.Base.progress_monitor = LimitScans;
    }
    ~DecompressorGuard() { jpeg_destroy_decompress(&d_.Info); }
    DecompressorGuard(const DecompressorGuard&) = delete;
    DecompressorGuard& operator=(const DecompressorGuard&) = delete;
    Decompressor& operator*() { return d_; }

private:
    // Zeroed first: destroying a never-created decompressor is then harmless.
    Decompressor d_{};
};

}  // namespace

void CheckJpegHead(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                   std::uint64_t pixelsLeft) {
    if (head.empty()) return;
    DecompressorGuard guard;
    Decompressor& d = *guard;
    if (!ReadHeader(d, head.data(), head.size())) return;
    CheckPictureCost(d.Info.image_width, d.Info.image_height, fileSize, d.Info.progressive_mode,
                     pixelsLeft);
}

std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t pixelsLeft,
                                   bool* damaged) {
    if (bytes.empty()) {
        throw BMPFileError();
    }
    DecompressorGuard guard;
    Decompressor& d = *guard;
    if (!ReadHeader(d, bytes.data(), bytes.size())) {
        throw BMPFileError();
    }
    const std::uint64_t width = d.Info.image_width;
    const std::uint64_t height = d.Info.image_height;
    if (width == 0 || height == 0) {
        throw BMPFileError();
    }
    // A baseline file has one scan, whose data grows with the picture; a progressive
    // one can repeat empty scans over a huge picture.
    CheckPictureCost(width, height, bytes.size(), d.Info.progressive_mode, pixelsLeft);
    d.Progress.PixelsPerScan = width * height;
    d.Progress.MaxPixelPasses =
        MaxJpegPasses * std::max<std::uint64_t>(CheapPixels, bytes.size() * MaxPixelsPerByte);
    auto out = std::make_unique<Bitmap>();
    out->SetSizeForOverwrite(static_cast<int>(width), static_cast<int>(height));
    ScratchRows scratch(static_cast<int>(width));
    if (!DecodeRows(d, *out, scratch)) {
        throw BMPFileError(d.Progress.Exceeded ? LoadFailure::TooCostly : LoadFailure::Damaged);
    }
    out->BitsPerPixel = 24;
    if (damaged && d.Errors.Damaged) *damaged = true;
    return out;
}

}  // namespace quillon
