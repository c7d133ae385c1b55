#pragma once
// Drawing primitives. Each one clips to both bitmaps at every edge (negative offsets,
// sources larger than the target) and then loops over whole rows: they run on every
// mouse move.
#include "platform/Bitmap.h"
#include "platform/SourcePlane.h"

namespace quillon {

// Paints the rectangle with one pixel value.
void FillRect(Bitmap& dst, Rect r, Pixel value);
void FillAll(Bitmap& dst, Pixel value);

// Copies the source rectangle opaquely to (dstX, dstY).
void CopyRect(Bitmap& dst, int dstX, int dstY, const Bitmap& src, Rect srcRect);

// Draws the whole source at (x, y): see-through with its key colour when it is marked
// Transparent, opaque otherwise.
void DrawBitmap(Bitmap& dst, int x, int y, const Bitmap& src);

// Draws the whole source at (x, y), leaving out pixels whose low 24 bits equal key.
void DrawKeyed(Bitmap& dst, int x, int y, const Bitmap& src, Pixel key);

// Copies srcRect of the source enlarged by factor (each source pixel an exact
// factor-by-factor block) to the target with its top-left corner at (0, 0). Source
// positions outside the source read outside.
void StretchCopy(Bitmap& dst, const Bitmap& src, Rect srcRect, int factor, Pixel outside = 0);

// The same draws keeping the target's source plane: where a pixel is written, its tag is
// written from `tags`. The plane has the target's size; a null plane draws untraced, at
// the plain primitive's cost.
void FillRect(Bitmap& dst, SourcePlane* dstTags, Rect r, Pixel value, SourceTag tag);
void CopyRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
              Rect srcRect, TagSource tags);
void DrawBitmap(Bitmap& dst, SourcePlane* dstTags, int x, int y, const Bitmap& src, TagSource tags);
void DrawKeyed(Bitmap& dst, SourcePlane* dstTags, int x, int y, const Bitmap& src, Pixel key,
               TagSource tags);
// Only srcRect of the source, its top-left corner at (dstX, dstY): what lies under one
// rectangle of the target can be put right without drawing whole bitmaps.
void DrawBitmapRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
                    Rect srcRect, TagSource tags);
void DrawKeyedRect(Bitmap& dst, SourcePlane* dstTags, int dstX, int dstY, const Bitmap& src,
                   Rect srcRect, Pixel key, TagSource tags);

}  // namespace quillon
