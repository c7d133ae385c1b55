#pragma once
// The picture a link to a skin shows where it is shared: the scene on a plain frame with
// the skin's name and caption, the same for every skin, drawn by the program itself.
#include <string_view>

#include "platform/Bitmap.h"

namespace quillon {

class MonoTextRenderer;

// The size that link readers ask for.
constexpr int SkinCardWidth = 1200;
constexpr int SkinCardHeight = 630;

// The card: the scene as large as it fits above a band with the name and, below it, the
// caption (both UTF-8; either may be empty), each cut with "..." where it is too long.
// A scene larger than its room is scaled down by averaging; a smaller one is enlarged by
// whole pixels, so that a small skin stays sharp.
Bitmap MakeSkinCard(const Bitmap& scene, std::string_view name, std::string_view caption,
                    MonoTextRenderer& text);

// The source scaled to width by height, each target pixel the average of the source area
// it covers (exact, also for sizes that do not divide). An empty source or size gives an
// empty bitmap.
Bitmap AreaScaled(const Bitmap& source, int width, int height);

}  // namespace quillon
