#include "platform/PngFile.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DeflateJoin.h"

namespace quillon {

namespace {

// Above this many bytes of rows a picture is deflated as it is written, row by row, so
// that a huge picture never needs its rows and their deflated form in memory at once.
constexpr std::size_t WholeDeflateBytes = std::size_t{64} << 20;

// Scenes are flat interface art, with long runs of one colour: unfiltered rows deflated at
// the fastest level pack it well. libdeflate's fastest level packs it smaller than zlib's
// and in well under half the time, which is most of what writing a scene costs.
constexpr int DeflateLevel = 1;
// libdeflate's best level, for a picture a page downloads: a quarter smaller than the
// fastest on the sample's scene, at a few times its time.
constexpr int SmallDeflateLevel = 12;

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

// libpng's remarks on its own defaults say nothing to the user.
void Quiet(png_structp, png_const_charp) {}

// libpng reports an error by a long jump back to the encoder.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// One row as the file holds it: red, green and blue bytes of each pixel.
void RgbRow(const Pixel* pixels, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const Pixel p = pixels[x];
        out[3 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(p >> 16);
        out[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(p >> 8);
        out[3 * static_cast<std::size_t>(x) + 2] = static_cast<std::uint8_t>(p);
    }
}

// Runs libpng's encoder; the objects that must outlive a long jump are the caller's.
bool EncodeRows(const Bitmap& picture, png_structp png, png_infop info, std::vector<png_byte>& row,
                std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, Append, Flush);
    png_set_compression_level(png, DeflateLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A see-through bitmap stays see-through: its key colour is the PNG's transparent one.
    png_color_16 key{};
    if (picture.Transparent) {
        key.red = static_cast<png_uint_16>(picture.TransparentColor & 0xFF);
        key.green = static_cast<png_uint_16>((picture.TransparentColor >> 8) & 0xFF);
        key.blue = static_cast<png_uint_16>((picture.TransparentColor >> 16) & 0xFF);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.Height(); ++y) {
        RgbRow(picture.Row(y), picture.Width(), row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

std::optional<std::string> EncodeStreamed(const Bitmap& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<png_byte> row(3 * static_cast<std::size_t>(picture.Width()));
    std::string out;
    const bool made = EncodeRows(picture, png, info, row, out);
    png_destroy_write_struct(&png, &info);
    if (!made) return std::nullopt;
    return out;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, its type and data, and the CRC of those.
void PutChunk(std::string& out, const char type[4], const std::uint8_t* data, std::size_t length) {
    PutBigEndian(out, static_cast<std::uint32_t>(length));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), length);
    PutBigEndian(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Deflating is most of what writing a scene costs; bands of rows are deflated on threads of
// their own, each band big enough to be worth a thread. A scene's detail is seldom spread
// evenly over its rows, so more bands than a few keep one band from taking much longer than
// the rest; beyond eight, the threads' fresh memory, which costs most where it is first
// written, costs more than they save.
constexpr std::size_t BandBytes = std::size_t{160} << 10;
constexpr unsigned MaxBands = 8;

// Rows first to last (exclusive) as the file holds them, each after its filter byte (0: no
// filter), deflated as a raw stream that the next band's carries on unless last is the
// picture's last row. Nothing when deflating fails.
struct Band {
    int First = 0;
    int Last = 0;
    std::vector<std::uint8_t> Deflated;
    std::uint32_t Adler = 1;
    bool Made = false;
};

void DeflateBand(const Bitmap& picture, std::size_t rowBytes, int level, Band& band) noexcept {
    try {
        const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
            libdeflate_alloc_compressor(level));
        if (!compressor) return;
        const std::size_t stride = rowBytes + 1;
        const std::size_t size = stride * static_cast<std::size_t>(band.Last - band.First);
        // Not cleared first: fresh memory costs most where it is first written.
        const std::unique_ptr<std::uint8_t[]> rows(new std::uint8_t[size]);
        for (int y = band.First; y < band.Last; ++y) {
            std::uint8_t* row = rows.get() + stride * static_cast<std::size_t>(y - band.First);
            row[0] = 0;
            RgbRow(picture.Row(y), picture.Width(), row + 1);
        }
        band.Adler = libdeflate_adler32(1, rows.get(), size);
        // Room for the worst case, of which only what is written gets touched.
        const std::size_t room = libdeflate_deflate_compress_bound(compressor.get(), size);
        const std::unique_ptr<std::uint8_t[]> deflated(new std::uint8_t[room]);
        const std::size_t length =
            libdeflate_deflate_compress(compressor.get(), rows.get(), size, deflated.get(), room);
        if (length == 0) return;
        band.Deflated.assign(deflated.get(), deflated.get() + length);
        band.Made = band.Last == picture.Height() || OpenDeflateEnd(band.Deflated);
    } catch (...) {
        // Out of memory: the band is not made, and the picture is not encoded.
    }
}

// Bands first to last (exclusive), each deflated on a thread of its own, the first on this
// one once it has started the others.
void DeflateBands(const Bitmap& picture, std::size_t rowBytes, int level, Band* first, Band* last) {
    std::vector<std::jthread> helpers;
    for (Band* band = first + 1; band < last; ++band) {
        try {
            helpers.emplace_back(DeflateBand, std::cref(picture), rowBytes, level, std::ref(*band));
        } catch (const std::system_error&) {
            // No thread to be had: this one deflates the band itself.
            DeflateBand(picture, rowBytes, level, *band);
        }
    }
    DeflateBand(picture, rowBytes, level, *first);
}

// The rows deflated in count bands, or nothing where a band could not be made.
std::optional<std::vector<Band>> DeflateRows(const Bitmap& picture, std::size_t rowBytes, int level,
                                             int count) {
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[static_cast<std::size_t>(i)].First = picture.Height() * i / count;
        bands[static_cast<std::size_t>(i)].Last = picture.Height() * (i + 1) / count;
    }
    DeflateBands(picture, rowBytes, level, bands.data(), bands.data() + bands.size());
    for (const Band& band : bands)
        if (!band.Made) return std::nullopt;
    return bands;
}

// The image data chunk: one zlib stream of the bands' deflated rows one after another,
// between the zlib header and the Adler-32 of all the rows.
void PutRows(std::string& out, const std::vector<Band>& bands, std::size_t rowBytes) {
    std::size_t length = 2 + 4;
    for (const Band& band : bands) length += band.Deflated.size();
    PutBigEndian(out, static_cast<std::uint32_t>(length));
    const std::size_t start = out.size();
    // Deflate's header for its fastest levels: a 32 KiB window, no preset dictionary.
    out.append("IDAT\x78\x01", 6);
    std::uint32_t adler = 1;
    for (const Band& band : bands) {
        out.append(reinterpret_cast<const char*>(band.Deflated.data()), band.Deflated.size());
        const auto rows = (rowBytes + 1) * static_cast<std::size_t>(band.Last - band.First);
        adler = band.First == 0 ? band.Adler
                                : static_cast<std::uint32_t>(adler32_combine(
                                      adler, band.Adler, static_cast<z_off_t>(rows)));
    }
    PutBigEndian(out, adler);
    PutBigEndian(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

// As many bands as are worth a thread each, up to the machine's threads.
int BandCount(const Bitmap& picture, std::size_t rowBytes) {
    const std::size_t total = (rowBytes + 1) * static_cast<std::size_t>(picture.Height());
    const std::size_t wanted = std::max<std::size_t>(1, total / BandBytes);
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), MaxBands));
    return static_cast<int>(
        std::min<std::size_t>({wanted, threads, static_cast<std::size_t>(picture.Height())}));
}

// The whole picture's rows deflated, the file put together around them. Packed small, the
// rows are one band: each band starts with no history, which costs bytes.
std::optional<std::string> EncodeWhole(const Bitmap& picture, std::size_t rowBytes,
                                       PngPacking packing) {
    const bool small = packing == PngPacking::Small;
    const int level = small ? SmallDeflateLevel : DeflateLevel;
    const int count = small ? 1 : BandCount(picture, rowBytes);
    std::optional<std::vector<Band>> bands = DeflateRows(picture, rowBytes, level, count);
    // Bands that could not be joined are deflated again as one.
    if (!bands && count > 1) bands = DeflateRows(picture, rowBytes, level, 1);
    if (!bands) return std::nullopt;

    // The file is put together in one piece of memory, made once.
    std::size_t size = 128;
    for (const Band& band : *bands) size += band.Deflated.size();
    std::string out;
    out.reserve(size);
    out.append("\x89PNG\r\n\x1A\n", 8);
    std::uint8_t header[13] = {};
    const auto putAt = [&header](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    putAt(0, static_cast<std::uint32_t>(picture.Width()));
    putAt(4, static_cast<std::uint32_t>(picture.Height()));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB; compression, filter method and interlace are all 0
    PutChunk(out, "IHDR", header, sizeof header);
    if (picture.Transparent) {
        // A see-through bitmap stays see-through: its key colour is the PNG's transparent
        // one, each sample in two bytes.
        const Color key = picture.TransparentColor;
        const std::uint8_t transparent[6] = {0, static_cast<std::uint8_t>(key & 0xFF),
                                             0, static_cast<std::uint8_t>((key >> 8) & 0xFF),
                                             0, static_cast<std::uint8_t>((key >> 16) & 0xFF)};
        PutChunk(out, "tRNS", transparent, sizeof transparent);
    }
    PutRows(out, *bands, rowBytes);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::optional<std::string> EncodePng(const Bitmap& picture, PngPacking packing) {
    if (picture.Empty()) return std::nullopt;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
    // Deflated whole, the rows make one chunk, far below a chunk's limit of 2^31 - 1 bytes.
    if ((rowBytes + 1) * static_cast<std::size_t>(picture.Height()) <= WholeDeflateBytes) {
        return EncodeWhole(picture, rowBytes, packing);
    }
    return EncodeStreamed(picture);
}

}  // namespace quillon
