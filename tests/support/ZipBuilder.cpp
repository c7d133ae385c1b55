/*
 * Assembles an archive in memory in one pass over the members. Each member's local header and data
 * go straight to the output while its directory record gathers in a second string, which is
 * appended after the last member and followed by the end record. Checksums, compressed sizes and
 * offsets are computed from what is really written; the uncompressed size can be overridden by the
 * member.
 */
#include "ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace quillon::test {

namespace {

void Le16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Le32(std::string& out, std::uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// Window bits of -15 give bare deflate data without zlib's header and trailer, as ZIP stores it.
// Z_FINISH ends the stream; Z_FULL_FLUSH leaves it open so more blocks can follow.
std::string RawDeflate(const std::string& data, int flush) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // Deflate is called just once, so the buffer must take the whole output; the 64 spare bytes
    // leave room for the flush marker.
    std::string out(deflateBound(&z, data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Zeros as repeated independent deflate blocks of one mebibyte, then an empty last block.
std::string DeflatedZeros(std::uint64_t count, std::uint32_t& crc) {
    const std::uint64_t chunk = 1u << 20;
    const std::string zeros(chunk, '\0');
    // A full flush also forgets earlier data, so the block refers to nothing before it and the
    // same bytes can be repeated.
    std::string block = RawDeflate(zeros, Z_FULL_FLUSH);
    // deflateInit2 + Z_FULL_FLUSH leaves a non-final block ending byte-aligned.
    std::string out;
    crc = crc32(0, nullptr, 0);
    const uLong chunkCrc =
        crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(chunk));
    // For 2.5 MiB the compressed block is appended twice, then the remaining 524288 zeros are
    // deflated on their own. Combining checksums avoids running over every repeated mebibyte.
    for (std::uint64_t done = 0; done < count; done += chunk) {
        if (count - done < chunk) {
            const std::string rest(count - done, '\0');
            out += RawDeflate(rest, Z_FULL_FLUSH);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()),
                        static_cast<uInt>(rest.size()));
        } else {
            out += block;
            crc = static_cast<std::uint32_t>(crc32_combine(crc, chunkCrc, chunk));
        }
    }
    // The blocks so far are all non-final; without this one an inflater would find no end of
    // stream.
    out += RawDeflate(std::string(), Z_FINISH);
    return out;
}

}  // namespace

std::string BuildZip(const std::vector<ZipMember>& members) {
    std::string out, central;
    for (const ZipMember& m : members) {
        std::uint32_t crc = 0;
        std::string stored;
        std::uint64_t size = m.Data.size();
        const bool deflate = m.Deflate || m.Zeros > 0;
        // Zeros takes precedence over Data and implies deflate, whatever the Deflate flag says.
        if (m.Zeros > 0) {
            stored = DeflatedZeros(m.Zeros, crc);
            size = m.Zeros;
        } else {
            crc = crc32(0, reinterpret_cast<const Bytef*>(m.Data.data()),
                        static_cast<uInt>(m.Data.size()));
            stored = deflate ? RawDeflate(m.Data, Z_FINISH) : m.Data;
        }
        // The same stated size goes into both headers, so a false one is consistent between them.
        const std::uint32_t stated =
            static_cast<std::uint32_t>(m.StatedSize >= 0 ? m.StatedSize : size);
        const std::uint32_t flags = m.Utf8Flag ? 0x800 : 0;
        const std::uint32_t method = deflate ? 8 : 0;
        // Taken before the local header is written, since the directory record must point at that
        // header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        Le32(out, 0x04034b50);
        Le16(out, 20);
        Le16(out, flags);
        Le16(out, method);
        Le32(out, 0);  // time and date
        Le32(out, crc);
        Le32(out, static_cast<std::uint32_t>(stored.size()));
        Le32(out, stated);
        Le16(out, static_cast<std::uint32_t>(m.Name.size()));
        Le16(out, 0);
        out += m.Name;
        out += stored;

        Le32(central, 0x02014b50);
        Le16(central, m.UnixMode ? (3u << 8) | 20 : 20);  // made by Unix or by DOS
        Le16(central, 20);
        Le16(central, flags);
        Le16(central, method);
        Le32(central, 0);
        Le32(central, crc);
        Le32(central, static_cast<std::uint32_t>(stored.size()));
        Le32(central, stated);
        Le16(central, static_cast<std::uint32_t>(m.Name.size()));
        Le16(central, 0);
        Le16(central, 0);
        Le16(central, 0);
        Le16(central, 0);
        // The mode sits in the upper 16 bits: 0120777 is 0xA1FF and is stored as 0xA1FF0000.
        Le32(central, m.UnixMode << 16);
        Le32(central, offset);
        central += m.Name;
    }
    const std::uint32_t centralAt = static_cast<std::uint32_t>(out.size());
    out += central;
    Le32(out, 0x06054b50);
    Le16(out, 0);
    Le16(out, 0);
    // The count fields hold 16 bits, so 65536 members would be written as 0.
    Le16(out, static_cast<std::uint32_t>(members.size() & 0xFFFF));
    Le16(out, static_cast<std::uint32_t>(members.size() & 0xFFFF));
    Le32(out, static_cast<std::uint32_t>(central.size()));
    Le32(out, centralAt);
    Le16(out, 0);
    return out;
}

}  // namespace quillon::test
