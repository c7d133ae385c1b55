#pragma once
// The backdrop behind the windows.
#include <memory>
#include <string>

#include "definition/SkinModel.h"
#include "platform/Bitmap.h"
#include "platform/SourcePlane.h"

namespace quillon {

// A bitmap of the given size with the picture tiled over it at its own size, from the
// top-left corner; the last row and column of tiles are cut off at the edges.
std::unique_ptr<Bitmap> TiledBackdrop(int width, int height, const Bitmap& picture);

// Reads a JPEG file for the backdrop. Throws PlatformError with a message naming the file
// when it cannot be read or decoded.
std::unique_ptr<Bitmap> ReadBackdropPicture(const std::string& path);

// Whether the model has a backdrop to draw: none before the scene has a size, and none once
// the skin is put away.
bool HasBackdrop(const SkinModel& model);

// Draws the backdrop over area of the scene; where tags are kept they say "backdrop".
void PaintBackdrop(const SkinModel& model, Bitmap& scene, SourcePlane* tags, Rect area);

// The backdrop alone as a bitmap of the scene's size (black where the model has none).
std::unique_ptr<Bitmap> BackdropBitmap(const SkinModel& model, int width, int height);

}  // namespace quillon
