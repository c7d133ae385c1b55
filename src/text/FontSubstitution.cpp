/*
 * Turns a requested face name into an ordered list of font families to try. A table built on first
 * use pairs faces with substitutes, and a lookup puts the requested name first, then the
 * substitutes of the first matching entry, then the defaults. The order matters to the text
 * renderer, which draws each character with the first opened font that has it.
 */
#include "text/FontSubstitution.h"

#include <algorithm>

#include "platform/AsciiCase.h"

namespace quillon {

namespace {

constexpr const char* PGothic = "IPAPGothic";
constexpr const char* Gothic = "IPAGothic";
constexpr const char* PMincho = "IPAPMincho";
constexpr const char* Mincho = "IPAMincho";
constexpr const char* Sans = "DejaVu Sans";
constexpr const char* Serif = "DejaVu Serif";
constexpr const char* Mono = "DejaVu Sans Mono";

std::string WithoutBlanks(std::string face) {
    for (const std::string_view blank : {std::string_view(" "), std::string_view("\u3000")}) {
        // Each search starts again from the front after an erase, so runs of blanks vanish
        // entirely.
        for (std::size_t at; (at = face.find(blank)) != std::string::npos;)
            face.erase(at, blank.size());
    }
    return face;
}

bool SameFace(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

// Keeps the earliest place of a family, so a default that is already a substitute is not moved
// back.
void AddOnce(std::vector<std::string>& families, const std::string& family) {
    for (const std::string& known : families) {
        if (SameFace(known, family)) return;
    }
    families.push_back(family);
}

}  // namespace

const std::vector<FontSubstitute>& FontSubstitutionTable() {
    static const std::vector<FontSubstitute> table = [] {
        struct Group {
            std::vector<std::string> Faces;
            std::vector<std::string> Substitutes;
        };
        // A Mincho face falls back to the Gothic one of the same pitch when the Mincho
        // fonts are not installed.
        const Group groups[] = {
            {{"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", "メイリオ", "Meiryo", "Meiryo UI"},
             {PGothic, Gothic}},
            {{"ＭＳ ゴシック", "MS Gothic"}, {Gothic, PGothic}},
            {{"ＭＳ Ｐ明朝", "MS PMincho"}, {PMincho, PGothic}},
            {{"ＭＳ 明朝", "MS Mincho"}, {Mincho, Gothic}},
            {{"Tahoma", "Verdana", "Arial", "Segoe UI", "MS Sans Serif", "Microsoft Sans Serif"},
             {Sans, PGothic}},
            {{"Times New Roman"}, {Serif, PMincho, PGothic}},
            {{"Courier New"}, {Mono, Gothic}},
        };
        std::vector<FontSubstitute> made;
        for (const Group& group : groups) {
            for (const std::string& face : group.Faces) {
                made.push_back({face, group.Substitutes});
                const std::string compact = WithoutBlanks(face);
                // "MS Gothic" also gets an entry "MSGothic", while "Tahoma" has no blanks and gets
                // just one.
                if (compact != face) made.push_back({compact, group.Substitutes});
            }
        }
        return made;
    }();
    return table;
}

const std::vector<std::string>& DefaultFontFamilies() {
    static const std::vector<std::string> families = {Sans, PGothic, Gothic};
    return families;
}

// "Times New Roman" gives itself, DejaVu Serif, IPAPMincho, IPAPGothic, then DejaVu Sans and
// IPAGothic from the defaults, whose IPAPGothic is already listed. An unknown face gives itself
// and the defaults.
std::vector<std::string> FontFamiliesFor(std::string_view faceUtf8) {
    std::vector<std::string> families;
    if (!faceUtf8.empty()) {
        families.emplace_back(faceUtf8);
        for (const FontSubstitute& entry : FontSubstitutionTable()) {
            // Blanks are dropped on both sides, so "MSPGothic" matches the entry "MS PGothic".
            if (SameFace(WithoutBlanks(entry.Face), WithoutBlanks(std::string(faceUtf8)))) {
                for (const std::string& family : entry.Substitutes) AddOnce(families, family);
                break;
            }
        }
    }
    for (const std::string& family : DefaultFontFamilies()) AddOnce(families, family);
    return families;
}

}  // namespace quillon
