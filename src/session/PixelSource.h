#pragma once
// Where one pixel of the scene came from, as the inspector tells it.
#include <string>

#include "platform/Bitmap.h"

namespace quillon {

struct PixelSource {
    enum class Kind {
        None,      // outside the scene, provenance off, or a window pixel no part drew
        Backdrop,  // the backdrop shows through
        Picture,   // a picture of a part
        Fill,      // a part filled with a colour of the colour chip
        Text       // a text part
    };
    Kind What = Kind::None;
    int Window = -1;         // the window's index, -1 for none
    std::string WindowName;  // UTF-8
    int Part = -1;           // the part's index within its window, -1 for none
    int Line = 0;            // the part's definition line, from 1; 0 for none
    int Mode = 0;            // the part's mode
    std::string File;        // the picture's path as loaded (UTF-8); empty for none
    int PictureX = 0;        // the pixel's column and row in that picture (the backdrop's
    int PictureY = 0;        // for the backdrop)
    Color Colour = 0;        // the scene's pixel
    Rect PartRect;           // the part on the scene; empty where it is not known
};

}  // namespace quillon
