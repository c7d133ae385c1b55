#pragma once
// A TrueType font cut down to some of its glyphs, for a page that must read its fonts
// before it can draw: the glyphs not kept are left empty, and every table but the glyph
// outlines and their index is kept byte for byte. Every character therefore still maps to
// the same glyph with the same advance, so fonts are chosen as before, and a glyph kept is
// hinted and drawn exactly as from the whole font.
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quillon {

// The font with only the given glyphs (and the glyphs they are composed of); nothing when
// the bytes are not a TrueType font with glyph outlines, or are damaged.
std::optional<std::string> KeepGlyphs(std::string_view font, const std::set<unsigned>& glyphs);

// The font as a page that draws only the given glyphs needs it: its character map holds
// only the characters of those glyphs, and the tables that drawing text from left to right
// never reads are gone (vertical metrics, the tables of shaping engines, the kerning of
// pairs, the names of the glyphs: 'post' keeps its header). Those glyphs are drawn and placed as
// before, and their characters pick the same fonts; nothing when the bytes are not a TrueType font.
std::optional<std::string> WithoutUnreadTables(std::string_view font,
                                               const std::set<unsigned>& glyphs);

}  // namespace quillon
