#include "text/MonoTextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/CodePage.h"
#include "platform/MulDiv.h"
#include "text/FontSubstitution.h"

namespace quillon {

namespace {

constexpr int DefaultPoints = 9;
constexpr int PointsPerInch = 72;
// A text whose laid-out box may be larger than this many pixels is not kept: it is laid
// out again at each draw, and only where it meets the bitmap.
constexpr std::int64_t MaxKeptArea = std::int64_t{1} << 22;
// Beyond this many runs kept, the kept texts are dropped and gathered anew.
constexpr std::size_t MaxKeptRuns = std::size_t{1} << 20;
constexpr std::int64_t Unclipped = std::int64_t{1} << 40;
// No bitmap reaches this far into a text; glyphs beyond are not laid out, which keeps
// every coordinate of the ink within an int.
constexpr std::int64_t MaxAdvance = std::int64_t{1} << 30;

// The code points of valid UTF-8, as the code-page conversion makes it.
std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = [&](std::size_t k) {
            return k < utf8.size() ? static_cast<unsigned char>(utf8[k]) & 0x3Fu : 0u;
        };
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            points.push_back(lead);
            i += 1;
        } else if (lead < 0xE0) {
            points.push_back(((lead & 0x1Fu) << 6) | byte(i + 1));
            i += 2;
        } else if (lead < 0xF0) {
            points.push_back(((lead & 0x0Fu) << 12) | (byte(i + 1) << 6) | byte(i + 2));
            i += 3;
        } else {
            points.push_back(((lead & 0x07u) << 18) | (byte(i + 1) << 12) | (byte(i + 2) << 6) |
                             byte(i + 3));
            i += 4;
        }
    }
    return points;
}

// The first font that has the character draws it; with none, the first font's sign for a
// missing glyph (glyph 0) stands in. fonts is not empty.
std::pair<FT_FaceRec_*, FT_UInt> GlyphOf(const std::vector<FT_FaceRec_*>& fonts, char32_t point) {
    for (FT_FaceRec_* font : fonts) {
        if (const FT_UInt found = FT_Get_Char_Index(font, point); found != 0) return {font, found};
    }
    return {fonts.front(), 0};
}

bool Inked(const FT_Bitmap& bitmap, const unsigned char* row, unsigned x) {
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // A font's own grey bitmap at this size: its darker half is the glyph.
    return row[x] >= 0x80;
}

}  // namespace

MonoTextRenderer::MonoTextRenderer(FontLibrary fonts, int dpi)
    : fonts_(std::move(fonts)), dpi_(dpi > 0 ? dpi : DefaultDpi) {}

MonoTextRenderer::MonoTextRenderer(std::function<FontLibrary()> openFonts, int dpi)
    : openFonts_(std::move(openFonts)), dpi_(dpi > 0 ? dpi : DefaultDpi) {}

void MonoTextRenderer::SetFonts(FontLibrary fonts) {
    // The kept faces and texts point into the old fonts.
    inks_.clear();
    keptRuns_ = 0;
    faces_.clear();
    fonts_ = std::move(fonts);
    openFonts_ = nullptr;
}

MonoTextRenderer::FontGlyphs MonoTextRenderer::GlyphsOf(const std::vector<StrFontData>& styles) {
    FontGlyphs glyphs;
    for (const StrFontData& style : styles) {
        if (style.Text.empty()) continue;
        const Face& face = FaceOf(style.FontName, 0);
        if (face.Fonts.empty()) continue;
        glyphs[fonts_.FileOf(face.Fonts.front())];
        for (const char32_t point : CodePoints(Cp932ToUtf8(style.Text))) {
            const auto [font, index] = GlyphOf(face.Fonts, point);
            glyphs[fonts_.FileOf(font)].insert(index);
        }
    }
    return glyphs;
}

bool MonoTextRenderer::Size(FT_FaceRec_* font, int em) {
    if (font->size != nullptr && font->size->metrics.x_ppem == em &&
        font->size->metrics.y_ppem == em) {
        return true;
    }
    return FT_Set_Pixel_Sizes(font, 0, static_cast<FT_UInt>(em)) == 0;
}

std::pair<int, int> MonoTextRenderer::Cell(const std::vector<FT_FaceRec_*>& fonts, int em) {
    if (fonts.empty() || fonts.front()->units_per_EM == 0) return {em, 0};
    // The font's own ascent and descent scaled to the em and rounded, so that the
    // baseline does not move with the rounding habits of the hinted size.
    const FT_FaceRec_& font = *fonts.front();
    const auto scaled = [&](std::int64_t units) {
        return static_cast<int>((units * em + font.units_per_EM / 2) / font.units_per_EM);
    };
    return {std::max(scaled(font.ascender), 0), std::max(scaled(-std::int64_t{font.descender}), 0)};
}

const MonoTextRenderer::Face& MonoTextRenderer::FaceOf(const AnsiString& face, int pixelHeight) {
    const auto key = std::make_pair(face, pixelHeight);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    if (openFonts_) {
        fonts_ = std::exchange(openFonts_, nullptr)();
    }
    Face made;
    for (const std::string& family : FontFamiliesFor(Cp932ToUtf8(face))) {
        FT_FaceRec_* font = fonts_.Find(family);
        if (font != nullptr &&
            std::find(made.Fonts.begin(), made.Fonts.end(), font) == made.Fonts.end()) {
            made.Fonts.push_back(font);
        }
    }
    int em = pixelHeight;
    if (pixelHeight == 0) {
        em = MulDiv(DefaultPoints, dpi_, PointsPerInch);
    } else if (pixelHeight < 0) {
        // A cell height: the em is guessed from the cell at the em of the same size, then
        // set to the largest one whose cell still fits.
        const int cell = -pixelHeight;
        const auto cellAt = [&](int size) {
            const auto [ascent, descent] = Cell(made.Fonts, size);
            return ascent + descent;
        };
        em = std::max(1, static_cast<int>(std::int64_t{cell} * cell / std::max(cellAt(cell), 1)));
        while (em > 1 && cellAt(em) > cell) --em;
        while (em < cell && cellAt(em + 1) <= cell) ++em;
    }
    made.Em = std::max(em, 1);
    std::tie(made.Ascent, made.Descent) = Cell(made.Fonts, made.Em);
    return faces_.emplace(key, std::move(made)).first->second;
}

int MonoTextRenderer::EmPixels(const AnsiString& face, int pixelHeight) {
    return FaceOf(face, pixelHeight).Em;
}

int MonoTextRenderer::CellHeight(const AnsiString& face, int pixelHeight) {
    const Face& made = FaceOf(face, pixelHeight);
    return made.Ascent + made.Descent;
}

std::string MonoTextRenderer::FamilyOf(const AnsiString& face) {
    const Face& made = FaceOf(face, 0);
    return made.Fonts.empty() ? std::string() : std::string(made.Fonts.front()->family_name);
}

int MonoTextRenderer::TextWidth(const AnsiString& face, int pixelHeight, const AnsiString& text) {
    if (pixelHeight > MaxPixelHeight || pixelHeight < -MaxPixelHeight) return 0;
    const std::int64_t nothing[4] = {0, 0, 0, 0};
    const std::int64_t advance = Rasterize(FaceOf(face, pixelHeight), text, nothing).Advance;
    return static_cast<int>(std::min<std::int64_t>(advance, std::numeric_limits<int>::max()));
}

MonoTextRenderer::Ink MonoTextRenderer::Rasterize(const Face& face, const AnsiString& text,
                                                  const std::int64_t clip[4]) {
    Ink ink;
    if (face.Fonts.empty()) return ink;
    const std::int64_t left = clip[0], top = clip[1], right = clip[2], bottom = clip[3];
    const int em = face.Em;
    for (const char32_t point : CodePoints(Cp932ToUtf8(text))) {
        if (ink.Advance > MaxAdvance) break;
        const auto [font, index] = GlyphOf(face.Fonts, point);
        if (!Size(font, em) || FT_Load_Glyph(font, index, FT_LOAD_TARGET_MONO) != 0) continue;
        FT_GlyphSlot slot = font->glyph;
        const std::int64_t pen = ink.Advance;
        // Hinted advances are whole pixels already; rounding keeps them so for any font.
        ink.Advance += (slot->advance.x + 32) >> 6;
        // Glyphs overhang their advance by less than an em; those that cannot reach the
        // clip are not rendered.
        if (pen - em >= right || ink.Advance + em <= left || -em >= bottom ||
            face.Ascent + face.Descent + em <= top) {
            continue;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) continue;
        const FT_Bitmap& bitmap = slot->bitmap;
        const std::int64_t glyphLeft = pen + slot->bitmap_left;
        const std::int64_t glyphTop = std::int64_t{face.Ascent} - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const std::int64_t y = glyphTop + row;
            if (y < top || y >= bottom) continue;
            const unsigned char* bits =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width;) {
                if (!Inked(bitmap, bits, x)) {
                    ++x;
                    continue;
                }
                const unsigned start = x;
                while (x < bitmap.width && Inked(bitmap, bits, x)) ++x;
                const std::int64_t runLeft = std::max(glyphLeft + start, left);
                const std::int64_t runRight = std::min(glyphLeft + x, right);
                if (runLeft < runRight) {
                    ink.Runs.push_back({static_cast<int>(y), static_cast<int>(runLeft),
                                        static_cast<int>(runRight)});
                }
            }
        }
    }
    return ink;
}

void MonoTextRenderer::Fill(Bitmap& layer, int x, int y, const Ink& ink, Color color) {
    const Pixel pixel = ColorToPixel(color);
    const std::int64_t width = layer.Width(), height = layer.Height();
    for (const Ink::Run& run : ink.Runs) {
        const std::int64_t row = std::int64_t{y} + run.Y;
        if (row < 0 || row >= height) continue;
        const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + run.Left, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + run.Right, width);
        if (left >= right) continue;
        Pixel* line = layer.Bits() + row * width;
        std::fill(line + left, line + right, pixel);
        if (marks_ != nullptr) {
            SourceTag* tags = marks_->Row(static_cast<int>(row));
            std::fill(tags + left, tags + right, mark_);
        }
    }
}

void MonoTextRenderer::DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x,
                                      int y, const AnsiString& face, int pixelHeight,
                                      const AnsiString& text, Color color) {
    if (marks.Width() != layer.Width() || marks.Height() != layer.Height()) {
        DrawText(layer, x, y, face, pixelHeight, text, color);
        return;
    }
    marks_ = &marks;
    mark_ = mark;
    DrawText(layer, x, y, face, pixelHeight, text, color);
    marks_ = nullptr;
}

void MonoTextRenderer::DrawText(Bitmap& layer, int x, int y, const AnsiString& face,
                                int pixelHeight, const AnsiString& text, Color color) {
    if (layer.Empty() || text.empty() || pixelHeight > MaxPixelHeight ||
        pixelHeight < -MaxPixelHeight) {
        return;
    }
    const auto key = std::make_tuple(face, pixelHeight, text);
    if (auto kept = inks_.find(key); kept != inks_.end()) {
        Fill(layer, x, y, kept->second, color);
        return;
    }
    const Face& font = FaceOf(face, pixelHeight);
    if (font.Fonts.empty()) return;
    // Text that cannot reach the bitmap is not laid out at all.
    const std::int64_t em = font.Em;
    const std::int64_t cell = font.Ascent + font.Descent;
    if (x - em >= layer.Width() || y - em >= layer.Height() || y + cell + em <= 0) return;
    const std::int64_t area = static_cast<std::int64_t>(text.size()) * (em + 1) * (cell + 2 * em);
    if (area > MaxKeptArea) {
        const std::int64_t visible[4] = {-std::int64_t{x}, -std::int64_t{y},
                                         layer.Width() - std::int64_t{x},
                                         layer.Height() - std::int64_t{y}};
        Fill(layer, x, y, Rasterize(font, text, visible), color);
        return;
    }
    if (keptRuns_ > MaxKeptRuns) {
        inks_.clear();
        keptRuns_ = 0;
    }
    const std::int64_t whole[4] = {-Unclipped, -Unclipped, Unclipped, Unclipped};
    const Ink& ink = inks_.emplace(key, Rasterize(font, text, whole)).first->second;
    keptRuns_ += ink.Runs.size();
    Fill(layer, x, y, ink, color);
}

}  // namespace quillon
