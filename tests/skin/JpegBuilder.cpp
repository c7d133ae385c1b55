/*
 * Encodes pictures to JPEG in memory with libjpeg, finds marker segments in the result and forges
 * frame headers. EncodeJpeg asks the description's Sample function for each pixel and hands the
 * rows to the compressor one at a time. The two offset functions walk the segments of such a file,
 * and ScanBombJpeg joins both halves: it encodes an 8 x 8 picture, then overwrites the size in the
 * frame header, so the claimed picture and the stored data no longer match. NearPixel is
 * independent of the encoder.
 */
#include "JpegBuilder.h"

#include <cstdlib>
#include <iostream>

namespace quillon::test {

namespace {

// The test's own encoder is given valid parameters; a failure is a broken test.
[[noreturn]] void EncoderFailed(j_common_ptr info) {
    // libjpeg requires that error_exit does not return, because the compressor's state is unusable
    // after an error.
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::cerr << "test JPEG encoder: " << text << "\n";
    std::abort();
}

}  // namespace

std::string EncodeJpeg(const JpegDescription& desc) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = EncoderFailed;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. The pointer and the size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = static_cast<JDIMENSION>(desc.Width);
    info.image_height = static_cast<JDIMENSION>(desc.Height);
    info.in_color_space = desc.Input;
    info.input_components = desc.Input == JCS_GRAYSCALE ? 1 : desc.Input == JCS_CMYK ? 4 : 3;
    // The defaults depend on the input colour space and component count, so those come first.
    // Everything after this call overrides a default and would be lost if it were moved above it.
    jpeg_set_defaults(&info);
    if (desc.Stored != JCS_UNKNOWN) {
        jpeg_set_colorspace(&info, desc.Stored);
    }
    jpeg_set_quality(&info, desc.Quality, TRUE);
    if (desc.Progressive) {
        jpeg_simple_progression(&info);
    }
    if (!desc.Scans.empty()) {
        // libjpeg keeps this pointer and does not copy the script, so desc.Scans must stay
        // unchanged until compression ends. It also replaces the script that
        // jpeg_simple_progression set up.
        info.scan_info = desc.Scans.data();
        info.num_scans = static_cast<int>(desc.Scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(desc.Width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < desc.Width; ++x) {
            const std::vector<std::uint8_t> sample = desc.Sample(x, y);
            for (int c = 0; c < info.input_components; ++c) {
                // at() throws when Sample returns fewer bytes than the input has components; extra
                // bytes are ignored.
                row[static_cast<std::size_t>(x) * info.input_components + c] = sample.at(c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // libjpeg obtained the buffer with malloc, and destroying the compressor does not release it.
    // The bytes have been copied to out by now.
    std::free(buffer);
    return out;
}

namespace {

std::size_t SegmentOffset(const std::string& jpeg, std::initializer_list<unsigned char> markers) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg.at(i)); };
    // Walk the marker segments after SOI; each carries its own length.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && byte(pos) == 0xFF) {
        for (unsigned char m : markers) {
            if (byte(pos + 1) == m) {
                return pos;
            }
        }
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2: a
        // length of 16 moves on by 18. The walk is meaningful only up to the first scan header,
        // since compressed data follows it without a length.
        pos += 2 + ((byte(pos + 2) << 8) | byte(pos + 3));
    }
    return std::string::npos;
}

}  // namespace

std::size_t FrameHeaderOffset(const std::string& jpeg) { return SegmentOffset(jpeg, {0xC0, 0xC2}); }

std::size_t FirstScanOffset(const std::string& jpeg) { return SegmentOffset(jpeg, {0xDA}); }

std::string ScanBombJpeg(int width, int height, int scans) {
    // Every scan a progressive greyscale file can have: the DC coefficient, then each AC
    // coefficient alone, each first at the coarsest precision and then refined bit by bit.
    constexpr int Coarsest = 10;
    std::vector<jpeg_scan_info> script;
    for (int k = 0; k <= 63; ++k) {
        for (int al = Coarsest; al >= 0; --al) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = 0;
            scan.Ss = k;
            scan.Se = k;
            // Ah is 0 in a coefficient's first scan and the previous scan's Al after that, so the
            // steps run (0, 10), (10, 9), (9, 8) down to (1, 0).
            scan.Ah = al == Coarsest ? 0 : al + 1;
            scan.Al = al;
            script.push_back(scan);
        }
    }
    // 64 coefficients in 11 steps give 704 scans, and cutting the end off leaves a valid script:
    // 20 scans are all 11 of the DC coefficient and 9 of the first AC one. A count above 704 would
    // append zeroed entries.
    script.resize(static_cast<std::size_t>(scans));
    JpegDescription desc;
    desc.Width = 8;
    desc.Height = 8;
    desc.Input = JCS_GRAYSCALE;
    desc.Progressive = true;
    desc.Scans = script;
    // 128 is the middle of the sample range and becomes 0 before the transform, so all
    // coefficients are 0 and each scan stays tiny.
    desc.Sample = [](int, int) { return std::vector<std::uint8_t>{128}; };
    std::string jpeg = EncodeJpeg(desc);
    const std::size_t frame = FrameHeaderOffset(jpeg);
    // Height and width follow the marker (2 bytes), the length (2) and the precision (1), each as
    // two bytes with the high one first: 8192 is stored as 0x20, 0x00. Neither may exceed 65535.
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

bool NearPixel(std::uint32_t a, std::uint32_t b, int tolerance) {
    // The top byte is compared as well, so a pixel with a stray fourth byte is not near one
    // without it.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace quillon::test
