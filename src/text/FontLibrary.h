#pragma once
// The font files text parts are drawn with, opened once through FreeType. The program
// reads them from a list of files (the fonts its package depends on), a folder, or bytes
// held in memory, never through a font service: the browser build has none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quillon {

class FontLibrary {
public:
    // No font yet: text draws nothing until one is added.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(FontLibrary&&) noexcept;
    FontLibrary& operator=(FontLibrary&&) noexcept;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The fonts of the Debian packages the program depends on, those of them present.
    static FontLibrary System();
    // Every font file (.ttf, .otf, .ttc) directly in the folder.
    static FontLibrary FromFolder(const std::string& folder);

    // Each returns false, adding nothing, when the file or bytes hold no usable font. Bytes
    // may be shared with whoever gave them; file names them for FileOf.
    bool AddFile(const std::string& path);
    bool AddBytes(std::vector<unsigned char> bytes, std::string file = {});
    bool AddBytes(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string file = {});

    // The face of a family, matched without regard to ASCII case; null when none is held.
    FT_FaceRec_* Find(std::string_view family) const;
    bool Empty() const;
    // The file a face held here was read from, or the name its bytes were given.
    std::string FileOf(const FT_FaceRec_* face) const;

    // Where System() looks, best first within each family.
    static const std::vector<std::string>& SystemFontFiles();

private:
    struct Held;
    bool Add(std::unique_ptr<Held> held);
    FT_LibraryRec_* library_ = nullptr;
    std::vector<std::unique_ptr<Held>> faces_;
};

}  // namespace quillon
