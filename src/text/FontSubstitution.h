#pragma once
// Skins name Windows faces. Those the program does not ship are replaced by the closest
// fonts it does, so that texts keep roughly their widths and always show their Japanese
// glyphs.
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct FontSubstitute {
    std::string Face;                      // UTF-8, as skins write it
    std::vector<std::string> Substitutes;  // families, best first
};

// Every designed face with its substitutes; each face written with blanks is listed a
// second time without them, as definition lines lose their blanks.
const std::vector<FontSubstitute>& FontSubstitutionTable();

// The families to draw a face with, best first: the face itself, its substitutes, then
// the default faces, which also give the glyphs the others lack. An empty face is the
// default one. Faces compare without regard to ASCII case.
std::vector<std::string> FontFamiliesFor(std::string_view faceUtf8);

// The families of the default face: the Latin interface face, then the Japanese ones.
const std::vector<std::string>& DefaultFontFamilies();

}  // namespace quillon
