#pragma once
// The index page of a site of skins: static HTML, a script and a style sheet, which read
// the entries from index.js (from file:// a page can fetch nothing).
#include <span>
#include <string>
#include <string_view>

namespace quillon {

struct GalleryPageFile {
    const char* Name;
    std::string_view Text;
};

std::span<const GalleryPageFile> GalleryPageFiles();
// The file as the site gets it: index.html with a nonce of its own.
std::string GalleryPageText(const GalleryPageFile& file);

}  // namespace quillon
