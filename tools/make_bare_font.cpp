// Writes a font without its glyph outlines: its character map, metrics and hinting tables
// stay as they are. The page reads these small fonts to learn which whole fonts a skin's
// text parts are drawn with, and reads only those.
//   make_bare_font FONT OUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "text/FontSubset.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_bare_font FONT OUT\n";
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<std::string> bare = quillon::KeepGlyphs(font, {});
    std::ofstream out(argv[2], std::ios::binary);
    // A font that cannot be cut (not TrueType) serves whole.
    out << (bare ? *bare : font);
    if (!in || !out) {
        std::cerr << "make_bare_font: cannot turn " << argv[1] << " into " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
