#pragma once
// The backdrop behind the windows.
#include <memory>
#include <string>

#include "platform/Bitmap.h"

namespace quillon {

// A bitmap of the given size with the picture tiled over it at its own size, from the
// top-left corner; the last row and column of tiles are cut off at the edges.
std::unique_ptr<Bitmap> TiledBackdrop(int width, int height, const Bitmap& picture);

// Reads a JPEG file for the backdrop. Throws PlatformError with a message naming the file
// when it cannot be read or decoded.
std::unique_ptr<Bitmap> ReadBackdropPicture(const std::string& path);

}  // namespace quillon
