/*
 * Packs and unpacks zlib-format bytes: whole strings in one libdeflate call each, longer data
 * piece by piece with zlib. The whole-string functions make and free their own codec on every call
 * and share no state. A ZlibWriter keeps one z_stream from constructor to destructor, which Add
 * and Finish both drive through Run. Their results, joined in call order, form the stream, so
 * Finish must come after the last Add.
 */
#include "platform/Deflated.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <new>

namespace quillon {

namespace {

// Packed once for many downloads, but a large skin must not keep the export waiting: the
// level at which packing more tightly starts to cost many times the time.
constexpr int kLevel = 9;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::string ZlibDeflated(std::string_view bytes) {
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor) throw std::bad_alloc();
    // The bound covers the worst case for this input size, so the compressor cannot run out of
    // room.
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), bytes.size()), '\0');
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), bytes.data(), bytes.size(),
                                                      out.data(), out.size());
    out.resize(size);
    return out;
}

std::optional<std::string> ZlibInflated(std::string_view packed, std::size_t limit) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    // All limit bytes are allocated before unpacking, however short packed is. With a limit of
    // 100, a stream of 101 bytes fails and one of 40 is cut to 40.
    std::string out(limit, '\0');
    std::size_t size = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), out.data(),
                                   out.size(), &size) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

// zlib's internal state points back at its z_stream, so the struct must keep its address while in
// use.
struct ZlibWriter::Stream {
    z_stream Z{};
};

ZlibWriter::ZlibWriter() : stream_(std::make_unique<Stream>()) {
    if (deflateInit(&stream_->Z, Z_BEST_COMPRESSION) != Z_OK) throw std::bad_alloc();
}

ZlibWriter::~ZlibWriter() { deflateEnd(&stream_->Z); }

std::string ZlibWriter::Add(std::string_view bytes) { return Run(bytes, false); }

std::string ZlibWriter::Finish() { return Run({}, true); }

std::string ZlibWriter::Run(std::string_view bytes, bool finish) {
    z_stream& z = stream_->Z;
    std::string out;
    char room[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    int result;
    // A full buffer may mean more output is waiting: 70000 bytes come out as 65536, then 4464. If
    // the output just filled the buffer, the extra pass of an Add gives nothing but Z_BUF_ERROR,
    // which is harmless and ends the loop.
    do {
        z.next_out = reinterpret_cast<Bytef*>(room);
        z.avail_out = sizeof room;
        result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) throw std::bad_alloc();
        out.append(room, sizeof room - z.avail_out);
    } while (z.avail_out == 0 || (finish && result != Z_STREAM_END));
    return out;
}

}  // namespace quillon
