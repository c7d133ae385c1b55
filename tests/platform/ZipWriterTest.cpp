// The archive writer's headers, read back byte by byte: how a name is spelled, the one time,
// the fixed modes, and what a plain ZIP cannot hold.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ZipWriter.h"

namespace quillon {
namespace {

// Builds archives in memory with WriteZip and compares their bytes with values worked out here.
// FirstCentral finds the first directory entry by working back from the archive's end, and Ut
// spells the time field expected in it. Numbers are read little-endian, highest byte first: 50 4B
// 05 06 gives 0x06054b50. No bounds are checked here.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The fields of the first central directory entry.
struct Central {
    std::uint32_t Flags, Method, Time, Date, Crc, Attributes;
    std::string Name, Extra;
};

// The closing record is 22 bytes long when the archive has no comment, and holds the directory's
// offset at byte 16. An entry is 46 fixed bytes, then the name, then the extra field. The
// signatures use EXPECT because ASSERT does not compile in a function that returns a value.
Central FirstCentral(const std::string& zip) {
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(Le(zip, end, 4), 0x06054b50u);
    const std::size_t at = Le(zip, end + 16, 4);
    EXPECT_EQ(Le(zip, at, 4), 0x02014b50u);
    const std::uint32_t nameSize = Le(zip, at + 28, 2), extraSize = Le(zip, at + 30, 2);
    return {Le(zip, at + 8, 2),
            Le(zip, at + 10, 2),
            Le(zip, at + 12, 2),
            Le(zip, at + 14, 2),
            Le(zip, at + 16, 4),
            Le(zip, at + 38, 4),
            zip.substr(at + 46, nameSize),
            zip.substr(at + 46 + nameSize, extraSize)};
}

std::string Ut(std::uint32_t seconds) {
    // The length is passed because the literal holds a zero byte, which would otherwise end it.
    // The size, 5, counts the flag byte and four time bytes.
    std::string field("UT\x05\x00\x01", 5);
    for (int i = 0; i < 4; ++i) field += static_cast<char>((seconds >> (8 * i)) & 0xFF);
    return field;
}

TEST(ZipWriter, NamesTimesAndModes) {
    const std::string picture(5000, 'x');
    const struct {
        const char* Case;
        std::string Name;
        std::string Written;  // the name's bytes in the header
        std::uint32_t Flags;
        bool UnicodePath;
    } cases[] = {
        {"ascii", "Skin/a.bmp", "Skin/a.bmp", 0, false},
        {"japanese", "Skin/鍵.bmp", "Skin/\x8C\xAE.bmp", 0, true},
        {"no CP932 spelling", "Skin/\xF0\x9F\x99\x82.bmp", "Skin/\xF0\x9F\x99\x82.bmp", 0x800,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::vector<ZipMember> members{{c.Name, {}, picture}};
        const std::optional<std::string> zip = WriteZip(members, 1700000000);
        ASSERT_TRUE(zip);
        EXPECT_EQ(WriteZip(members, 1700000000), zip);
        const Central entry = FirstCentral(*zip);
        EXPECT_EQ(entry.Name, c.Written);
        EXPECT_EQ(entry.Flags, c.Flags);
        EXPECT_EQ(entry.Method, 8u);  // deflated, as it is smaller
        EXPECT_EQ(entry.Crc, crc32(0, reinterpret_cast<const Bytef*>(picture.data()), 5000));
        EXPECT_EQ(entry.Attributes, 0100644u << 16);
        // 2023-11-14 22:13:20 UTC.
        EXPECT_EQ(entry.Date, ((2023u - 1980) << 9) | (11 << 5) | 14);
        // DOS time counts in steps of two seconds, so 20 is stored as 10.
        EXPECT_EQ(entry.Time, (22u << 11) | (13 << 5) | 10);
        std::string extra = Ut(1700000000);
        if (c.UnicodePath) {
            const std::uint32_t crc =
                crc32(0, reinterpret_cast<const Bytef*>(c.Written.data()), c.Written.size());
            // The size covers a version byte, the CRC and the UTF-8 name: 5 + 12 = 17. The CRC is
            // of the CP932 bytes in the header, not of the UTF-8 name.
            extra += std::string("up", 2) + static_cast<char>(5 + c.Name.size()) + '\0' + '\1';
            for (int i = 0; i < 4; ++i) extra += static_cast<char>((crc >> (8 * i)) & 0xFF);
            extra += c.Name;
        }
        EXPECT_EQ(entry.Extra, extra);
    }
    // A folder has its own mode; a time before DOS times begin is given as their first day.
    const std::vector<ZipMember> folder{{"Skin/", {}, {}}};
    const Central entry = FirstCentral(*WriteZip(folder, 0));
    EXPECT_EQ(entry.Attributes, (040755u << 16) | 0x10);
    EXPECT_EQ(entry.Method, 0u);
    EXPECT_EQ(entry.Date, (1u << 5) | 1);
    EXPECT_EQ(entry.Time, 0u);
    // This field keeps the real time, 0, although the DOS date had to be raised to 1980.
    EXPECT_EQ(entry.Extra, Ut(0));
}

TEST(ZipWriter, MoreMembersThanAPlainZipHoldsGiveNothing) {
    // The closing record counts entries in 16 bits, so 65535 is the last number that fits.
    std::vector<ZipMember> members(65535, ZipMember{"a/", {}, {}});
    EXPECT_TRUE(WriteZip(members, 0));
    members.push_back({"b/", {}, {}});
    EXPECT_FALSE(WriteZip(members, 0));
}

}  // namespace
}  // namespace quillon
