#include "platform/Deflated.h"

#include <libdeflate.h>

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
    std::string out(limit, '\0');
    std::size_t size = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), out.data(),
                                   out.size(), &size) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace quillon
