#pragma once
// Pictures written as PNG: 8-bit RGB, rows top to bottom, as the bitmap holds them; the
// key colour of a see-through bitmap (Transparent) is transparent in the file.
#include <optional>
#include <string>

#include "platform/Bitmap.h"

namespace quillon {

// How hard the rows are deflated: Fast for a picture written for the user's eyes or a
// comparison, Small for one a page downloads, which is written once and read many times.
enum class PngPacking { Fast, Small };

// The PNG file's bytes; nullopt for an empty bitmap or when the encoder fails.
std::optional<std::string> EncodePng(const Bitmap& picture, PngPacking packing = PngPacking::Fast);

}  // namespace quillon
