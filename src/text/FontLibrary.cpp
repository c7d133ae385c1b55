/*
 * Opens fonts through FreeType and keeps one face per family name, to be found by that name. Files
 * and bytes in memory take the same path: a Held is filled with the opened face and goes to Add,
 * which keeps or drops it. The faces belong to the one FreeType handle of the library, so they are
 * closed before it. Without a handle nothing can be added and the library stays empty.
 */
#include "text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/AsciiCase.h"

namespace quillon {

namespace {

bool SameFamily(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

// The extension is lowered first, so "A.TTF" counts as well.
bool IsFontFileName(const std::filesystem::path& path) {
    const std::string ext = AsciiLowered(path.extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

}  // namespace

struct FontLibrary::Held {
    FT_Face Face = nullptr;
    // The font's bytes when it came from memory: FreeType reads them for the face's life.
    std::shared_ptr<const std::vector<unsigned char>> Bytes;
    std::string File;
    // Members are destroyed after this body, so Bytes is still there while FreeType closes the
    // face.
    ~Held() {
        if (Face != nullptr) FT_Done_Face(Face);
    }
};

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontLibrary::~FontLibrary() {
    // FT_Done_FreeType destroys the faces still open in the library; a Held closing its face
    // afterwards would touch freed memory.
    faces_.clear();
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

// The source is left with a null handle, so its destructor frees nothing and its adds return
// false.
FontLibrary::FontLibrary(FontLibrary&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)), faces_(std::move(other.faces_)) {}

FontLibrary& FontLibrary::operator=(FontLibrary&& other) noexcept {
    if (this != &other) {
        // The old faces go before the old handle, as in the destructor, and both go before the new
        // ones are taken over.
        faces_.clear();
        if (library_ != nullptr) FT_Done_FreeType(library_);
        library_ = std::exchange(other.library_, nullptr);
        faces_ = std::move(other.faces_);
    }
    return *this;
}

const std::vector<std::string>& FontLibrary::SystemFontFiles() {
    // The order matters: Add keeps the first font of a family, so a path listed earlier wins over
    // a later one of the same name.
    static const std::vector<std::string> files = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        // Debian 11 kept the IPA fonts here.
        "/usr/share/fonts/truetype/ipafont-gothic/ipagp.ttf",
        "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
        // Used when installed; the Mincho faces fall back to Gothic ones otherwise.
        "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf",
        "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    };
    return files;
}

FontLibrary FontLibrary::System() {
    FontLibrary fonts;
    for (const std::string& file : SystemFontFiles()) fonts.AddFile(file);
    return fonts;
}

FontLibrary FontLibrary::FromFolder(const std::string& folder) {
    FontLibrary fonts;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // An unreadable folder gives an empty library instead of an exception. The file test below
    // shares error, but increment sets it anew before the loop looks at it.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && IsFontFileName(it->path())) files.push_back(it->path());
    }
    // The same folder gives the same faces, whatever order the file system lists it in.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) fonts.AddFile(file.string());
    return fonts;
}

// Takes ownership: on false the Held dies here and closes its face. A face that is kept has a
// family name, which Find relies on, and its Unicode map is selected.
bool FontLibrary::Add(std::unique_ptr<Held> held) {
    // A font without a family name or without a Unicode map cannot be asked for a text.
    if (held->Face->family_name == nullptr ||
        FT_Select_Charmap(held->Face, FT_ENCODING_UNICODE) != 0) {
        return false;
    }
    // The first font of a family wins; later ones of the same name add nothing.
    if (Find(held->Face->family_name) != nullptr) return false;
    faces_.push_back(std::move(held));
    return true;
}

bool FontLibrary::AddFile(const std::string& path) {
    if (library_ == nullptr) return false;
    auto held = std::make_unique<Held>();
    held->File = path;
    // Index 0 opens the first font of the file, so a collection (.ttc) adds one face at most.
    if (FT_New_Face(library_, path.c_str(), 0, &held->Face) != 0) {
        held->Face = nullptr;
        return false;
    }
    return Add(std::move(held));
}

bool FontLibrary::AddBytes(std::vector<unsigned char> bytes, std::string file) {
    return AddBytes(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)),
                    std::move(file));
}

bool FontLibrary::AddBytes(std::shared_ptr<const std::vector<unsigned char>> bytes,
                           std::string file) {
    if (library_ == nullptr || !bytes || bytes->empty()) return false;
    auto held = std::make_unique<Held>();
    // The bytes are held before the face is opened because FreeType does not copy them; from here
    // the parameter is empty and held->Bytes is the one to use.
    held->Bytes = std::move(bytes);
    held->File = std::move(file);
    if (FT_New_Memory_Face(library_, held->Bytes->data(), static_cast<FT_Long>(held->Bytes->size()),
                           0, &held->Face) != 0) {
        held->Face = nullptr;
        return false;
    }
    return Add(std::move(held));
}

// The face stays owned by the library: callers must not close it or use it once the library is
// destroyed or assigned to.
FT_FaceRec_* FontLibrary::Find(std::string_view family) const {
    for (const auto& held : faces_) {
        if (SameFamily(held->Face->family_name, family)) return held->Face;
    }
    return nullptr;
}

bool FontLibrary::Empty() const { return faces_.empty(); }

// Only the pointers are compared, so a null or foreign face gives an empty string.
std::string FontLibrary::FileOf(const FT_FaceRec_* face) const {
    for (const auto& held : faces_) {
        if (held->Face == face) return held->File;
    }
    return {};
}

}  // namespace quillon
