#include "platform/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace quillon {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

// libpng's remarks on its own defaults say nothing to the user.
void Quiet(png_structp, png_const_charp) {}

// libpng reports an error by a long jump back to the encoder.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Runs the encoder; the objects that must outlive a long jump are the caller's.
bool Encode(const Bitmap& picture, png_structp png, png_infop info, std::vector<png_byte>& row,
            std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, Append, Flush);
    // Scenes are flat interface art, which the fastest level packs nearly as well as the
    // default one in a fraction of the time. Unfiltered rows pack such art smaller still,
    // and choosing a filter per row cost three times the rest of the encoding.
    png_set_compression_level(png, 1);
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
        const Pixel* pixels = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const Pixel p = pixels[x];
            row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(p >> 16);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(p >> 8);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::string> EncodePng(const Bitmap& picture) {
    if (picture.Empty()) return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<png_byte> row(3 * static_cast<std::size_t>(picture.Width()));
    std::string out;
    const bool made = Encode(picture, png, info, row, out);
    png_destroy_write_struct(&png, &info);
    if (!made) return std::nullopt;
    return out;
}

}  // namespace quillon
