/*
 * Builds the archive in one string: for each member a local header followed by its data, then the
 * central directory that repeats those headers, then the end record. WriteZip fills a Header per
 * member, with NameFields choosing the name's encoding and Deflated the packed bytes, and keeps it
 * so that PutCommon writes the same values in both places. A size or count over the limits checked
 * here gives up the whole archive, so no header field is written cut short.
 */
#include "platform/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <vector>

#include "platform/CodePage.h"

namespace quillon {

namespace {

constexpr std::uint16_t kVersionNeeded = 20;  // deflate and folders
// Made on Unix, so that the fixed modes below are what an extracting tool applies.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | kVersionNeeded;
constexpr std::uint16_t kUtf8Flag = 1 << 11;
// The upper 16 bits hold the Unix mode, here a regular file that its owner may write; the lower 16
// hold the DOS attributes.
constexpr std::uint32_t kFileAttributes = 0100644u << 16;
constexpr std::uint32_t kFolderAttributes = (040755u << 16) | 0x10;  // and the DOS folder bit
// Sizes and offsets stay below this value, since ZIP reads a field with all bits set as a pointer
// to the 64-bit extension.
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::size_t kMaxMembers = 0xFFFF;

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low byte first, as ZIP wants: 0x04034b50 comes out as 50 4B 03 04.
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// The DOS date and time of seconds in UTC, within the years DOS can give (1980 to 2107).
std::pair<std::uint16_t, std::uint16_t> DosTime(std::int64_t seconds) {
    constexpr std::int64_t first = 315532800;  // 1980-01-01 00:00:00
    constexpr std::int64_t last = 4354819198;  // 2107-12-31 23:59:58
    const std::time_t clamped = static_cast<std::time_t>(std::clamp(seconds, first, last));
    std::tm t{};
    gmtime_r(&clamped, &t);
    // Seconds are halved to fit five bits: 13:45:30 gives (13 << 11) | (45 << 5) | 15 = 0x6DAF.
    const auto time =
        static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    const auto date =
        static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    return {time, date};
}

// Raw deflate at the best compression; nothing when it does not make the bytes smaller.
std::optional<std::string> Deflated(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    z_stream z{};
    // Negative window bits leave out zlib's own header and checksum, which the data of a ZIP
    // member must not contain.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END || out.size() >= bytes.size()) return std::nullopt;
    return out;
}

// What a member's headers say of it.
struct Header {
    std::string Name;   // the bytes written as its name
    std::string Extra;  // the same fields in the local and the central header
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint32_t Crc = 0;
    std::uint32_t Size = 0;
    std::uint32_t Packed = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Attributes = 0;
};

void NameFields(const ZipMember& member, Header& header) {
    if (IsAscii(member.Name)) {
        header.Name = member.Name;
        return;
    }
    std::string cp932 = member.Cp932Name.empty() ? Utf8ToCp932(member.Name) : member.Cp932Name;
    // The CP932 bytes count only if they convert back to exactly Name. A character lost on the
    // way, or a Cp932Name that spells something else, falls back to UTF-8 with the flag.
    if (Cp932ToUtf8(cp932) != member.Name) {
        header.Name = member.Name;
        header.Flags |= kUtf8Flag;
        return;
    }
    header.Name = std::move(cp932);
    // Info-ZIP Unicode Path: version 1, the CRC of the name as written, the UTF-8 name.
    Put16(header.Extra, 0x7075);
    // The 5 counts the version byte and the four CRC bytes: a name of 9 UTF-8 bytes gives 14.
    Put16(header.Extra, static_cast<std::uint32_t>(5 + member.Name.size()));
    header.Extra += '\1';
    // Readers compare this with the name in the header and ignore the field when a tool has
    // renamed the member, so it must cover the CP932 bytes, not the UTF-8 ones.
    Put32(header.Extra, Crc(header.Name));
    header.Extra += member.Name;
}

void PutCommon(std::string& out, const Header& h, std::uint16_t time, std::uint16_t date) {
    Put16(out, kVersionNeeded);
    Put16(out, h.Flags);
    Put16(out, h.Method);
    Put16(out, time);
    Put16(out, date);
    Put32(out, h.Crc);
    Put32(out, h.Packed);
    Put32(out, h.Size);
    Put16(out, static_cast<std::uint32_t>(h.Name.size()));
    Put16(out, static_cast<std::uint32_t>(h.Extra.size()));
}

}  // namespace

std::optional<std::string> WriteZip(std::span<const ZipMember> members, std::int64_t seconds) {
    if (members.size() > kMaxMembers) return std::nullopt;
    const auto [time, date] = DosTime(seconds);
    // The extended timestamp (modification time only) gives the time in UTC to the tools
    // that read it; DOS times have no zone.
    std::string stamp;
    Put16(stamp, 0x5455);
    Put16(stamp, 5);
    stamp += '\1';
    // Held to what a signed 32-bit time can give: a moment before 1970 is stored as 0 here, while
    // DosTime makes it 1980.
    Put32(stamp, static_cast<std::uint32_t>(std::clamp<std::int64_t>(
                     seconds, 0, std::numeric_limits<std::int32_t>::max())));

    std::string out;
    std::vector<Header> headers;
    headers.reserve(members.size());
    for (const ZipMember& member : members) {
        if (member.Bytes.size() >= kMax32 || out.size() >= kMax32) return std::nullopt;
        Header h;
        NameFields(member, h);
        if (h.Name.size() > 0xFFFF || h.Extra.size() + stamp.size() > 0xFFFF) return std::nullopt;
        h.Extra = stamp + h.Extra;
        h.Attributes = member.Name.ends_with('/') ? kFolderAttributes : kFileAttributes;
        h.Crc = Crc(member.Bytes);
        h.Size = static_cast<std::uint32_t>(member.Bytes.size());
        const std::optional<std::string> deflated = Deflated(member.Bytes);
        // Only a view, of deflated or of the caller's bytes, so deflated has to live until data is
        // appended below.
        const std::string_view data = deflated ? std::string_view(*deflated) : member.Bytes;
        h.Method = deflated ? 8 : 0;
        h.Packed = static_cast<std::uint32_t>(data.size());
        h.Offset = static_cast<std::uint32_t>(out.size());
        Put32(out, 0x04034b50);
        PutCommon(out, h, time, date);
        out += h.Name;
        out += h.Extra;
        out += data;
        headers.push_back(std::move(h));
    }
    const std::size_t directory = out.size();
    for (const Header& h : headers) {
        Put32(out, 0x02014b50);
        Put16(out, kVersionMadeBy);
        PutCommon(out, h, time, date);
        Put16(out, 0);  // comment
        Put16(out, 0);  // disk
        Put16(out, 0);  // internal attributes
        Put32(out, h.Attributes);
        Put32(out, h.Offset);
        out += h.Name;
        out += h.Extra;
    }
    // Checked again with the directory included, so that its offset and its size both fit the
    // 32-bit fields of the end record.
    if (out.size() >= kMax32) return std::nullopt;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(headers.size()));
    Put16(out, static_cast<std::uint32_t>(headers.size()));
    // The 12 bytes are the part of the end record already written: the signature and four 16-bit
    // fields.
    Put32(out, static_cast<std::uint32_t>(out.size() - directory - 12));
    Put32(out, static_cast<std::uint32_t>(directory));
    Put16(out, 0);
    return out;
}

}  // namespace quillon
