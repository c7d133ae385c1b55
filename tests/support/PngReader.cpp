/*
 * Decodes a PNG with libpng's simplified interface, first the header and then the pixels, and
 * copies them into a Bitmap; a failure in either step gives an empty one.
 */
#include "PngReader.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace quillon::test {

Bitmap ReadPng(const std::string& path, bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Bitmap picture(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const png_byte* p = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Blue comes first in BGRA, so blue 0x11, green 0x22 and red 0x33 pack to 0x332211.
            picture.Row(y)[x] =
                p[0] | (p[1] << 8) | (p[2] << 16) | (alpha ? static_cast<Pixel>(p[3]) << 24 : 0u);
        }
    }
    return picture;
}

}  // namespace quillon::test
