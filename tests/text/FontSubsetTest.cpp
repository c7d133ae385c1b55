// Fonts cut down to the glyphs of a skin's texts, as an exported page carries them: those
// texts draw exactly as with the whole fonts, every character still picks the same font,
// and bytes that are no TrueType font are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/Deflated.h"
#include "text/FontLibrary.h"
#include "text/FontSubset.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

constexpr Color TextColor = 0x102030;
constexpr Pixel Key = ColorToPixel(0xFFFFFF);

AnsiString Cp(const char* utf8) { return Utf8ToCp932(utf8); }

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Whether a TrueType font's table directory names the table.
bool HasTable(const std::string& font, const char (&tag)[5]) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(font[i]); };
    if (font.size() < 12) return false;
    const std::size_t count = at(4) << 8 | at(5);
    for (std::size_t i = 0; i < count && 12 + i * 16 + 4 <= font.size(); ++i) {
        if (font.compare(12 + i * 16, 4, tag, 4) == 0) return true;
    }
    return false;
}

// The fonts of the glyphs the renderer draws the styles with, cut down to those glyphs,
// under the same file names.
// With forPage, also without the tables the renderer never reads, as the page has them.
FontLibrary CutFonts(MonoTextRenderer& whole, const std::vector<StrFontData>& styles,
                     bool forPage = false) {
    FontLibrary cut;
    for (const auto& [file, glyphs] : whole.GlyphsOf(styles)) {
        const std::string bytes = test::ReadFile(file);
        std::optional<std::string> kept = KeepGlyphs(bytes, glyphs);
        EXPECT_TRUE(kept) << file;
        if (!kept) continue;
        EXPECT_LT(kept->size(), bytes.size() / 2) << file;
        if (forPage) {
            const std::string cutFont = *kept;
            kept = WithoutUnreadTables(*kept, glyphs);
            EXPECT_TRUE(kept) << file;
            if (!kept) continue;
            // Pairs are never kerned: each glyph goes at the advance of the one before.
            EXPECT_FALSE(HasTable(*kept, "kern")) << file;
            // The glyph names and the character map are most of what is left.
            EXPECT_LT(kept->size(), cutFont.size() / 2) << file;
            // The metrics of the glyphs left out go as zeros: deflated, as the page carries
            // it, the font is a fraction of the cut one.
            EXPECT_LT(ZlibDeflated(*kept).size(), ZlibDeflated(cutFont).size() / 3) << file;
        }
        EXPECT_TRUE(cut.AddBytes(std::vector<unsigned char>(kept->begin(), kept->end()), file));
    }
    return cut;
}

std::vector<StrFontData> Styles() {
    return {
        // Ё is made of other glyphs in DejaVu Sans.
        {Cp("Tahoma"), Cp("Ёлка Hi!")},
        {Cp("ＭＳＰゴシック"), Cp("羽ペン村 ok")},
        // Japanese in a Latin face comes from the Japanese fallback.
        {Cp("Verdana"), Cp("ようこそ")},
    };
}

void ExpectDrawnAlike(MonoTextRenderer& whole, MonoTextRenderer& cut,
                      const std::vector<StrFontData>& styles) {
    for (const StrFontData& style : styles) {
        for (const int height : {12, -16, 0, 30}) {
            SCOPED_TRACE(Cp932ToUtf8(style.Text) + " at " + std::to_string(height));
            Bitmap a(260, 50, Key), b(260, 50, Key);
            whole.DrawText(a, 3, 2, style.FontName, height, style.Text, TextColor);
            cut.DrawText(b, 3, 2, style.FontName, height, style.Text, TextColor);
            int inked = 0, different = 0;
            for (int y = 0; y < a.Height(); ++y) {
                for (int x = 0; x < a.Width(); ++x) {
                    inked += a.At(x, y) != Key;
                    different += a.At(x, y) != b.At(x, y);
                }
            }
            EXPECT_GT(inked, 20);
            EXPECT_EQ(different, 0);
        }
    }
}

TEST(FontSubset, TheTextsDrawAsWithTheWholeFonts) {
    MonoTextRenderer whole;
    const std::vector<StrFontData> styles = Styles();
    std::vector<std::string> files;
    for (const auto& entry : whole.GlyphsOf(styles)) files.push_back(FileName(entry.first));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"DejaVuSans.ttf", "ipagp.ttf"}));

    MonoTextRenderer cut(CutFonts(whole, styles));
    ExpectDrawnAlike(whole, cut, styles);
    // Characters whose glyphs were left out still map to the same fonts and glyphs.
    const std::vector<StrFontData> others = {{Cp("Tahoma"), Cp("xyzあ")},
                                             {Cp("ＭＳＰゴシック"), Cp("Zか")}};
    EXPECT_EQ(cut.GlyphsOf(others), whole.GlyphsOf(others));
}

// Without the tables the renderer never reads, the page's fonts draw and place every glyph
// kept as before.
TEST(FontSubset, APageFontDrawsAsTheCutOne) {
    MonoTextRenderer whole;
    // A font with the kerning of its pairs among them, which the page's leaves out.
    bool kerned = false;
    for (const auto& entry : whole.GlyphsOf(Styles()))
        kerned = kerned || HasTable(test::ReadFile(entry.first), "kern");
    EXPECT_TRUE(kerned);
    MonoTextRenderer page(CutFonts(whole, Styles(), true));
    ExpectDrawnAlike(whole, page, Styles());
    // The characters drawn still pick the fonts and glyphs they did.
    EXPECT_EQ(page.GlyphsOf(Styles()), whole.GlyphsOf(Styles()));
    EXPECT_FALSE(WithoutUnreadTables("not a font at all", {}));
}

TEST(FontSubset, TheFontsOfATextAreItsCellsAndItsCharacters) {
    MonoTextRenderer renderer;
    struct Case {
        const char* Name;
        const char* FaceUtf8;
        const char* TextUtf8;
        std::vector<std::pair<std::string, std::size_t>> Glyphs;  // file name, glyph count
    } cases[] = {
        {"Latin text", "Tahoma", "AAB", {{"DejaVuSans.ttf", 2}}},
        // The Latin face gives the cell; the glyphs come from the Japanese one.
        {"Japanese text in a Latin face",
         "Tahoma",
         "あい",
         {{"DejaVuSans.ttf", 0}, {"ipagp.ttf", 2}}},
        // A character no font has: the first font's sign for a missing glyph.
        {"a character no font has", "Tahoma", "\uE000", {{"DejaVuSans.ttf", 1}}},
        {"no text", "Tahoma", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::pair<std::string, std::size_t>> got;
        for (const auto& [file, glyphs] : renderer.GlyphsOf({{Cp(c.FaceUtf8), Cp(c.TextUtf8)}})) {
            got.emplace_back(FileName(file), glyphs.size());
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.Glyphs);
    }
    const auto missing = renderer.GlyphsOf({{Cp("Tahoma"), Cp("\uE000")}});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(*missing.begin()->second.begin(), 0u);
}

// A big-endian number written into bytes at a place.
void Put(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i, value >>= 8) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    }
}

// Where the table of a tag starts in a font, and its directory record.
std::size_t RecordOf(const std::string& font, const char* tag) {
    const std::size_t tables =
        static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    for (std::size_t i = 0; i < tables; ++i) {
        if (font.compare(12 + i * 16, 4, tag) == 0) return 12 + i * 16;
    }
    ADD_FAILURE() << "no table " << tag;
    return 12;
}

TEST(FontSubset, DamagedOrOtherFontsAreRefused) {
    const std::string font = test::ReadFile(FontLibrary::SystemFontFiles().front());
    ASSERT_GT(font.size(), 10000u);
    const std::size_t loca = RecordOf(font, "loca"), glyf = RecordOf(font, "glyf");
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    std::vector<Case> cases = {
        {"no bytes", ""},
        {"text", "not a font at all"},
        {"a CFF font", test::Bytes("OTTO\0\x01\0\0\0\0\0\0OS/2\0\0\0\0\0\0\0\0\0\0\0\0")},
        {"cut inside its table directory", font.substr(0, 40)},
        {"cut inside its glyphs", font.substr(0, font.size() / 2)},
    };
    std::string past = font;
    Put(past, glyf + 12, static_cast<std::uint32_t>(font.size()), 4);
    cases.push_back({"a table reaching past the end", past});
    // The top bytes of an early glyph's place, in either form of the glyph index.
    std::string beyond = font;
    const std::size_t index = static_cast<unsigned char>(font[loca + 8]) << 24 |
                              static_cast<unsigned char>(font[loca + 9]) << 16 |
                              static_cast<unsigned char>(font[loca + 10]) << 8 |
                              static_cast<unsigned char>(font[loca + 11]);
    Put(beyond, index + 8, 0xFFFF, 2);
    cases.push_back({"a glyph beyond the glyph table", beyond});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(KeepGlyphs(c.Bytes, {0, 1, 2}));
    }
    // No glyph at all is still a font, of the same family.
    const std::optional<std::string> bare = KeepGlyphs(font, {});
    ASSERT_TRUE(bare);
    FontLibrary fonts;
    EXPECT_TRUE(fonts.AddBytes(std::vector<unsigned char>(bare->begin(), bare->end())));
    EXPECT_NE(fonts.Find("DejaVu Sans"), nullptr);
}

}  // namespace
}  // namespace quillon
