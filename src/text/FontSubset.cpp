/*
 * Makes a TrueType font smaller in two separate ways while its glyph numbers stay the same.
 * KeepGlyphs empties the outlines of glyphs that are not needed, and WithoutUnreadTables drops
 * whole tables and cuts down 'hmtx', 'cmap' and 'post'. Both split the font with ReadTables into
 * views on the caller's bytes, replace some of those views and write a new directory with the
 * tables behind it. WithoutUnreadTables takes a glyph that has an outline as still needed, so it
 * can blank more metrics in a font that has been through KeepGlyphs.
 */
#include "text/FontSubset.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quillon {

namespace {

// Packs four letters with the first in the highest byte, as U32 reads them from a font: "glyf"
// becomes 0x676C7966. The array length of 5 admits only four letters and their closing zero.
constexpr std::uint32_t TagOf(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t TrueTypeVersion = 0x00010000;
constexpr std::uint32_t AppleTrueTypeVersion = TagOf("true");
// The directory starts after the version (4 bytes) and four 16-bit fields; each record is four
// 32-bit values: tag, checksum, offset and length.
constexpr std::size_t DirectoryStart = 12;
constexpr std::size_t RecordSize = 16;
// This and the next two are byte offsets of 16-bit fields within 'head', 'maxp' and 'hhea'.
constexpr std::size_t HeadLocFormat = 50;
constexpr std::size_t MaxpGlyphCount = 4;
constexpr std::size_t HheaMetricCount = 34;
constexpr std::size_t GlyphHeaderSize = 10;

// Flags of a component of a composite glyph.
constexpr unsigned ArgsAreWords = 0x0001;
constexpr unsigned HasScale = 0x0008;
constexpr unsigned MoreComponents = 0x0020;
constexpr unsigned HasXYScale = 0x0040;
constexpr unsigned HasTwoByTwo = 0x0080;

// Big-endian reads from a view. U16 and U32 check nothing themselves, so Has must have covered the
// bytes first.
struct Bytes {
    std::string_view Data;
    bool Has(std::size_t at, std::size_t count) const {
        // Subtracting instead of adding keeps a huge count from wrapping round: with 10 bytes, at
        // 8 and count 4, 4 is compared with the 2 that are left.
        return at <= Data.size() && count <= Data.size() - at;
    }
    std::uint32_t U16(std::size_t at) const {
        // A char may be signed; without the casts a byte from 0x80 up would spread its sign over
        // the higher bits.
        return std::uint32_t(std::uint8_t(Data[at])) << 8 | std::uint8_t(Data[at + 1]);
    }
    std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
};

void PutU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value >> 16);
    PutU16(out, value & 0xFFFF);
}

// Data owns nothing: it points into the font or into a replacement string, which must live until
// the output is written.
struct Table {
    std::uint32_t Tag = 0;
    std::uint32_t CheckSum = 0;
    std::string_view Data;
};

// Adds the table up as big-endian 32-bit words, modulo 2^32, with the last word filled up with
// zeros: the bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
std::uint32_t CheckSum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = word << 8 | (at + k < table.size() ? std::uint8_t(table[at + k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The pointer leads into the vector, so it is lost when tables are erased or added.
const Table* Find(const std::vector<Table>& tables, std::uint32_t tag) {
    for (const Table& t : tables) {
        if (t.Tag == tag) return &t;
    }
    return nullptr;
}

// The glyphs a composite glyph is made of; false when its description runs off its end.
bool AddComponents(Bytes glyph, std::vector<unsigned>& out) {
    std::size_t at = GlyphHeaderSize;
    for (;;) {
        if (!glyph.Has(at, 4)) return false;
        const unsigned flags = glyph.U16(at);
        out.push_back(glyph.U16(at + 2));
        // A component is its flags, its glyph number, two arguments and an optional scale. Flags
        // 0x0029 (words, one scale, more to come) take 4 + 4 + 2 = 10 bytes. Each round moves on
        // by at least 6, so the check above ends the loop even if the last-component mark is
        // absent.
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HasScale)
            at += 2;
        else if (flags & HasXYScale)
            at += 4;
        else if (flags & HasTwoByTwo)
            at += 8;
        if (!(flags & MoreComponents)) return true;
    }
}

// The table directory of a TrueType font; nothing for another kind of file or a directory
// that runs off the file's end.
std::optional<std::vector<Table>> ReadTables(std::string_view font) {
    const Bytes file{font};
    if (!file.Has(0, DirectoryStart)) return std::nullopt;
    const std::uint32_t version = file.U32(0);
    if (version != TrueTypeVersion && version != AppleTrueTypeVersion) return std::nullopt;
    const std::size_t tableCount = file.U16(4);
    if (!file.Has(DirectoryStart, tableCount * RecordSize)) return std::nullopt;
    std::vector<Table> tables;
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t record = DirectoryStart + i * RecordSize;
        const std::uint32_t offset = file.U32(record + 8), length = file.U32(record + 12);
        // With this check for each record, later code can use a table's view without looking at
        // the file's size again.
        if (!file.Has(offset, length)) return std::nullopt;
        tables.push_back({file.U32(record), file.U32(record + 4), font.substr(offset, length)});
    }
    return tables;
}

// The outlines of a font as 'loca' places them in 'glyf'.
struct GlyphIndex {
    bool Wide = false;                // 'loca' of 32-bit offsets
    std::vector<std::size_t> Starts;  // glyph count + 1 offsets into 'glyf'
    std::string_view Outlines;        // 'glyf'
    std::size_t Count() const { return Starts.size() - 1; }
    // g must be below Count(). Two equal neighbouring starts mean a glyph without outline, such as
    // a space.
    std::string_view Outline(unsigned g) const {
        return Outlines.substr(Starts[g], Starts[g + 1] - Starts[g]);
    }
};

std::optional<GlyphIndex> ReadGlyphIndex(const Table& head, const Table& maxp, const Table& loca,
                                         const Table& glyf) {
    if (!Bytes{head.Data}.Has(HeadLocFormat, 2) || !Bytes{maxp.Data}.Has(MaxpGlyphCount, 2)) {
        return std::nullopt;
    }
    const std::uint32_t locFormat = Bytes{head.Data}.U16(HeadLocFormat);
    if (locFormat > 1) return std::nullopt;
    GlyphIndex glyphs;
    glyphs.Wide = locFormat == 1;
    glyphs.Outlines = glyf.Data;
    const std::size_t glyphCount = Bytes{maxp.Data}.U16(MaxpGlyphCount);
    const Bytes index{loca.Data};
    // One entry more than there are glyphs: the last one marks the end of the last outline.
    if (!index.Has(0, (glyphCount + 1) * (glyphs.Wide ? 4 : 2))) return std::nullopt;
    glyphs.Starts.resize(glyphCount + 1);
    for (std::size_t g = 0; g <= glyphCount; ++g) {
        // Short entries hold half the offset, so a stored 50 means byte 100.
        glyphs.Starts[g] = glyphs.Wide ? index.U32(g * 4) : std::size_t{index.U16(g * 2)} * 2;
        // Starts that never fall and stay within 'glyf' are what lets Outline subtract neighbours
        // without wrapping.
        if ((g > 0 && glyphs.Starts[g] < glyphs.Starts[g - 1]) ||
            glyphs.Starts[g] > glyf.Data.size()) {
            return std::nullopt;
        }
    }
    return glyphs;
}

// The glyphs asked for, and every glyph a composite among them is made of; nothing when a
// composite's description runs off its end.
std::optional<std::vector<bool>> KeptGlyphs(const GlyphIndex& index,
                                            const std::set<unsigned>& glyphs) {
    std::vector<bool> kept(index.Count(), false);
    // Used as a stack: the parts of a composite are added to it and may be composites themselves.
    std::vector<unsigned> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const unsigned g = pending.back();
        pending.pop_back();
        // A glyph already kept is not opened again, which also ends the walk when composites refer
        // to each other in a circle. Numbers beyond the font's glyphs are dropped silently.
        if (g >= index.Count() || kept[g]) continue;
        kept[g] = true;
        const Bytes data{index.Outline(g)};
        // A negative contour count, seen as its top bit, marks a composite. An empty outline has
        // no count and is kept as it is.
        const bool composite = data.Has(0, 2) && (data.U16(0) & 0x8000) != 0;
        if (composite && !AddComponents(data, pending)) return std::nullopt;
    }
    return kept;
}

// The same directory, each table at its new place and padded to four bytes, 'glyf' and
// 'loca' replaced. The whole file's checksum in 'head' is left as it was: no reader here
// checks it.
std::string WriteFont(std::string_view font, const std::vector<Table>& tables, const Table* glyf,
                      std::string_view outlines, const Table* loca, std::string_view newIndex) {
    // The number of tables does not change here, so the search fields in the first 12 bytes still
    // hold and are copied as they are.
    std::string out(font.substr(0, DirectoryStart));
    std::string data;
    const std::size_t at = DirectoryStart + tables.size() * RecordSize;
    for (const Table& t : tables) {
        std::string_view bytes = t.Data;
        std::uint32_t sum = t.CheckSum;
        // The replaced tables are told by address, so glyf and loca must point into this very
        // vector. The others keep the checksum they came with.
        if (&t == glyf || &t == loca) {
            bytes = &t == glyf ? outlines : newIndex;
            sum = CheckSum(bytes);
        }
        PutU32(out, t.Tag);
        PutU32(out, sum);
        PutU32(out, static_cast<std::uint32_t>(at + data.size()));
        PutU32(out, static_cast<std::uint32_t>(bytes.size()));
        data += bytes;
        // A size of 10 gets 2 zeros and a size of 8 none, thanks to the outer remainder. The
        // length written above leaves the padding out.
        data.append((4 - data.size() % 4) % 4, '\0');
    }
    return out + data;
}

// The characters a font's Unicode map gives glyphs, as FreeType picks the map: the full
// one (format 12 for Windows) first, else the first for the basic plane (format 4). Empty
// when none can be read.
std::vector<std::pair<std::uint32_t, unsigned>> UnicodeMap(std::string_view cmap) {
    const Bytes table{cmap};
    std::vector<std::pair<std::uint32_t, unsigned>> map;
    if (!table.Has(0, 4)) return map;
    const std::size_t count = table.U16(2);
    if (!table.Has(4, count * 8)) return map;
    // Zero can stand for "not found", since the table's own header lies at that offset.
    std::size_t full = 0, basic = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 4 + i * 8;
        const std::uint32_t platform = table.U16(record), encoding = table.U16(record + 2);
        const std::size_t at = table.U32(record + 4);
        if (!table.Has(at, 2)) continue;
        // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 is the basic plane and 10
        // the full range.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode && table.U16(at) == 12 && !full) full = at;
        if (unicode && table.U16(at) == 4 && !basic) basic = at;
    }
    if (full && table.Has(full, 16)) {
        // A group is its first character, its last and the glyph of the first; the glyphs count up
        // with the characters, so 0x41 to 0x43 from glyph 10 give 10, 11 and 12.
        const std::size_t groups = table.U32(full + 12);
        if (!table.Has(full + 16, groups * 12)) return map;
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t at = full + 16 + g * 12;
            const std::uint32_t first = table.U32(at), last = table.U32(at + 4);
            if (last < first || last - first > 0x10FFFF) return {};
            for (std::uint32_t c = first; c <= last; ++c)
                map.push_back({c, table.U32(at + 8) + (c - first)});
        }
        return map;
    }
    if (!basic || !table.Has(basic, 14)) return map;
    // The field holds twice the number of segments. Four arrays of 16-bit values follow, with a
    // reserved word between the ends and the starts, hence the 2 added below.
    const std::size_t segments = table.U16(basic + 6) / 2;
    const std::size_t ends = basic + 14, starts = ends + segments * 2 + 2;
    const std::size_t deltas = starts + segments * 2, offsets = deltas + segments * 2;
    if (!table.Has(offsets, segments * 2)) return map;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::uint32_t first = table.U16(starts + i * 2), last = table.U16(ends + i * 2);
        const std::uint32_t delta = table.U16(deltas + i * 2), offset = table.U16(offsets + i * 2);
        // 0xFFFF is left out because the closing segment uses it as an end mark.
        for (std::uint32_t c = first; c <= last && c != 0xFFFF; ++c) {
            std::uint32_t glyph = 0;
            if (offset == 0) {
                // The sum is taken modulo 65536, so a delta can also lower the number: 0x41 +
                // 0xFFC9 = 0x1000A, which gives glyph 10.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // The offset counts from its own place in the offsets array, not from the start of
                // the table.
                const std::size_t at = offsets + i * 2 + offset + (c - first) * 2;
                if (!table.Has(at, 2)) return {};
                glyph = table.U16(at);
                // Zero means no glyph and must stay zero, so the delta is not added to it.
                if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0) map.push_back({c, glyph});
        }
    }
    return map;
}

// A Unicode map of the basic plane (format 4) of these characters, one segment each.
std::string BasicMap(const std::vector<std::pair<std::uint32_t, unsigned>>& map) {
    // One more than the characters, for the closing segment at 0xFFFF. The segments come out in
    // the order of map, and readers expect them ascending.
    const std::size_t segments = map.size() + 1;
    // Finds the largest power of two within the number of segments, for the search fields: 6
    // segments give power 2, then 8, 2 and 12 - 8 = 4.
    unsigned power = 0;
    while ((2u << power) <= segments) ++power;
    std::string out;
    PutU16(out, 0);  // version
    PutU16(out, 1);  // one subtable
    PutU16(out, 3);  // Windows
    PutU16(out, 1);  // Unicode, basic plane
    // The subtable starts right after the 4-byte header and its single 8-byte record.
    PutU32(out, 12);
    PutU16(out, 4);
    PutU16(out, static_cast<std::uint32_t>(16 + segments * 8));
    PutU16(out, 0);  // language
    PutU16(out, static_cast<std::uint32_t>(segments * 2));
    PutU16(out, 2u << power);
    PutU16(out, power);
    PutU16(out, static_cast<std::uint32_t>(segments * 2 - (2u << power)));
    for (const auto& [c, glyph] : map) PutU16(out, c);
    PutU16(out, 0xFFFF);
    PutU16(out, 0);  // reserved
    // Starts and ends are the same list, since each segment covers one character.
    for (const auto& [c, glyph] : map) PutU16(out, c);
    PutU16(out, 0xFFFF);
    // The reverse of what UnicodeMap does: glyph 10 for 0x41 is stored as 0xFFC9.
    for (const auto& [c, glyph] : map) PutU16(out, (glyph - c) & 0xFFFF);
    // Delta 1 sends 0xFFFF to glyph 0, the missing glyph.
    PutU16(out, 1);
    // A zero offset tells the reader to use the delta alone, so no glyph array is needed.
    for (std::size_t i = 0; i < segments; ++i) PutU16(out, 0);
    return out;
}

}  // namespace

std::optional<std::string> WithoutUnreadTables(std::string_view font,
                                               const std::set<unsigned>& glyphs) {
    std::optional<std::vector<Table>> tables = ReadTables(font);
    if (!tables) return std::nullopt;
    // Vertical metrics, the tables of shaping engines and the pairs' kerning (the renderer
    // places each glyph at the advance before it, and FreeType reads 'kern' only when asked
    // for a pair); the glyph names of 'post'.
    constexpr std::uint32_t unread[] = {TagOf("vhea"), TagOf("vmtx"), TagOf("VORG"), TagOf("GSUB"),
                                        TagOf("GPOS"), TagOf("GDEF"), TagOf("JSTF"), TagOf("BASE"),
                                        TagOf("MATH"), TagOf("DSIG"), TagOf("kern")};
    constexpr std::size_t PostHeaderSize = 32;
    constexpr std::uint32_t PostWithoutNames = 0x00030000;
    // Erasing moves the remaining tables, so this comes before the first Find.
    std::erase_if(*tables, [&](const Table& t) {
        return std::find(std::begin(unread), std::end(unread), t.Tag) != std::end(unread);
    });
    // The rewritten tables view these strings, so they are declared out here to last until the
    // output is put together.
    std::string post, cmap, metrics;
    // The glyphs that still have outlines (those drawn and their composites' parts), and
    // those drawn: 'hmtx' holds the metrics of every glyph of the whole font, and the
    // others' go as zeros, which deflate to almost nothing.
    std::vector<bool> measured;
    {
        const Table* head = Find(*tables, TagOf("head"));
        const Table* maxp = Find(*tables, TagOf("maxp"));
        const Table* loca = Find(*tables, TagOf("loca"));
        const Table* glyf = Find(*tables, TagOf("glyf"));
        // If one of these tables is absent or unreadable, measured stays empty and 'hmtx' is left
        // as it is; the rest of the work goes on.
        if (head && maxp && loca && glyf) {
            if (const std::optional<GlyphIndex> index =
                    ReadGlyphIndex(*head, *maxp, *loca, *glyf)) {
                measured.resize(index->Count());
                for (unsigned g = 0; g < index->Count(); ++g)
                    measured[g] = !index->Outline(g).empty() || glyphs.contains(g);
            }
        }
    }
    const Table* hhea = Find(*tables, TagOf("hhea"));
    for (Table& t : *tables) {
        if (t.Tag == TagOf("hmtx") && !measured.empty() && hhea &&
            Bytes{hhea->Data}.Has(HheaMetricCount, 2)) {
            const std::size_t longCount = Bytes{hhea->Data}.U16(HheaMetricCount);
            metrics = std::string(t.Data);
            for (std::size_t g = 0; g < measured.size(); ++g) {
                if (measured[g]) continue;
                // The first longCount entries take 4 bytes and the ones after them 2: with
                // longCount 3, glyph 5 lies at 12 + 2 * 2 = 16.
                const std::size_t at = g < longCount ? 4 * g : 4 * longCount + 2 * (g - longCount);
                const std::size_t size = g < longCount ? 4 : 2;
                // Zeros of the same size are written in place, so no entry moves; entries past the
                // end of a short table are skipped.
                if (at + size <= metrics.size()) metrics.replace(at, size, size, '\0');
            }
            t.Data = metrics;
            t.CheckSum = CheckSum(metrics);
            continue;
        }
        if (t.Tag == TagOf("cmap")) {
            // Only the characters drawn: a page draws no others.
            std::vector<std::pair<std::uint32_t, unsigned>> map = UnicodeMap(t.Data);
            // BasicMap writes characters as 16-bit values, so higher ones cannot go into it.
            std::erase_if(map, [&](const auto& entry) {
                return entry.first > 0xFFFF || !glyphs.contains(entry.second);
            });
            // An empty map also comes from a 'cmap' that could not be read; the old table then
            // stays.
            if (map.empty()) continue;
            cmap = BasicMap(map);
            t.Data = cmap;
            t.CheckSum = CheckSum(cmap);
            continue;
        }
        if (t.Tag != TagOf("post") || t.Data.size() < PostHeaderSize) continue;
        // Only the version changes; the other 28 bytes of the header are carried over and whatever
        // follows them is dropped. A table shorter than the header is left alone.
        PutU32(post, PostWithoutNames);
        post += t.Data.substr(4, PostHeaderSize - 4);
        t.Data = post;
        t.CheckSum = CheckSum(post);
    }
    std::string out(font.substr(0, 4));
    // Tables may have gone, so the count and the search fields are worked out anew: 11 tables give
    // power 3, a range of 8 * 16 = 128 and a rest of 176 - 128 = 48.
    const std::size_t count = tables->size();
    unsigned power = 0;
    while ((2u << power) <= count) ++power;
    PutU16(out, static_cast<std::uint32_t>(count));
    PutU16(out, (1u << power) * RecordSize);
    PutU16(out, power);
    PutU16(out, static_cast<std::uint32_t>(count * RecordSize - (1u << power) * RecordSize));
    std::string data;
    const std::size_t at = DirectoryStart + count * RecordSize;
    // The tables keep the order of the old directory, so tags that were sorted for a binary search
    // stay sorted.
    for (const Table& t : *tables) {
        PutU32(out, t.Tag);
        PutU32(out, t.CheckSum);
        PutU32(out, static_cast<std::uint32_t>(at + data.size()));
        PutU32(out, static_cast<std::uint32_t>(t.Data.size()));
        data += t.Data;
        data.append((4 - data.size() % 4) % 4, '\0');
    }
    return out + data;
}

std::optional<std::string> KeepGlyphs(std::string_view font, const std::set<unsigned>& glyphs) {
    const std::optional<std::vector<Table>> tables = ReadTables(font);
    if (!tables) return std::nullopt;
    const Table* head = Find(*tables, TagOf("head"));
    const Table* maxp = Find(*tables, TagOf("maxp"));
    const Table* loca = Find(*tables, TagOf("loca"));
    const Table* glyf = Find(*tables, TagOf("glyf"));
    // All four are needed to move outlines, so a font lacking one gives nothing here, whereas
    // WithoutUnreadTables carries on without them.
    if (!head || !maxp || !loca || !glyf) return std::nullopt;
    const std::optional<GlyphIndex> index = ReadGlyphIndex(*head, *maxp, *loca, *glyf);
    if (!index) return std::nullopt;
    const std::optional<std::vector<bool>> kept = KeptGlyphs(*index, glyphs);
    if (!kept) return std::nullopt;

    std::string outlines, newIndex;
    // Runs one past the last glyph to write the closing offset.
    for (unsigned g = 0; g <= index->Count(); ++g) {
        // Kept outlines keep their lengths, so short offsets stay even.
        if (index->Wide)
            PutU32(newIndex, static_cast<std::uint32_t>(outlines.size()));
        else
            PutU16(newIndex, static_cast<std::uint32_t>(outlines.size() / 2));
        // A dropped glyph adds nothing, so its start equals the next one. With lengths 100, 40 and
        // 60 and the middle one dropped, the offsets are 0, 100, 100 and 160, stored as 0, 50, 50
        // and 80 in the short form.
        if (g < index->Count() && (*kept)[g]) outlines += index->Outline(g);
    }
    return WriteFont(font, *tables, glyf, outlines, loca, newIndex);
}

}  // namespace quillon
