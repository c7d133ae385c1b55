#pragma once
// Which file names are pictures: what a skin's declared names are read as, and which files
// of a skin folder count as its pictures.
#include <string>
#include <string_view>

#include "platform/AsciiCase.h"

namespace quillon {

// A declared picture is a JPEG wherever ".jpg" stands in its name (exact bytes), and a
// Windows bitmap otherwise.
constexpr bool NamesJpeg(std::string_view name) {
    return name.find(".jpg") != std::string_view::npos;
}

// A file name with a picture's ending (.bmp, .jpg, .jpeg, in any case) after a name of its own.
inline bool HasPictureEnding(std::string_view name) {
    const std::string folded = AsciiLowered(name);
    for (std::string_view ending : {".bmp", ".jpg", ".jpeg"}) {
        if (folded.size() > ending.size() && folded.ends_with(ending)) return true;
    }
    return false;
}

// Whether a file name is one that the check of unused pictures or of a stray file reads.
inline bool IsPictureFileName(std::string_view name) {
    const std::string folded = AsciiLowered(name);
    return HasPictureEnding(folded) || NamesJpeg(folded) || folded == "thumbs.db";
}

}  // namespace quillon
