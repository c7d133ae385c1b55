/*
 * These tests build archives in memory, or load the fuzz seeds, and check how member names are
 * decoded, how a directory is listed and how member bytes are handed out. ReadArchiveDirectory
 * gives each member a number, counted from 1, and ReadArchiveMembers takes those numbers together
 * with a size limit and passes each member it reads to a callback. Trouble shows in two ways:
 * listing a cut archive returns what was found with the damage noted, while data that is no
 * archive, or a member that cannot be read, throws ArchiveReadError.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipBuilder.h"
#include "platform/ArchiveReader.h"
#include "platform/LineList.h"

namespace quillon {
namespace {

using test::BuildZip;
using test::ZipMember;

TEST(ArchiveReader, NamesDecodeAndSayWhatReachesOut) {
    struct Case {
        std::string Raw;
        std::string Name;
        MemberRisk Risk;
    };
    // A risky name is still cleaned, and the risk is told beside it. Parent steps are dropped, not
    // resolved: MySkin\..\..\x.bmp becomes MySkin/x.bmp, not x.bmp. A leading slash goes too, but
    // a drive letter stays in the name.
    const Case cases[] = {
        {"MySkin/parts/seal.bmp", "MySkin/parts/seal.bmp", MemberRisk::None},
        // CP932 whose second byte is a backslash: one name, not two.
        {"\x83\x58\x83\x4C\x83\x93/\x95\x5C\x8E\xA6.bmp", "スキン/表示.bmp", MemberRisk::None},
        {"スキン/表示.bmp", "スキン/表示.bmp", MemberRisk::None},
        {"MySkin\\parts\\seal.bmp", "MySkin/parts/seal.bmp", MemberRisk::None},
        {"./MySkin//a.bmp", "MySkin/a.bmp", MemberRisk::None},
        {"MySkin/", "MySkin", MemberRisk::None},
        {"../../x.bmp", "x.bmp", MemberRisk::ClimbsOut},
        {"MySkin\\..\\..\\x.bmp", "MySkin/x.bmp", MemberRisk::ClimbsOut},
        {"/etc/passwd", "etc/passwd", MemberRisk::AbsoluteName},
        {"\\x.bmp", "x.bmp", MemberRisk::AbsoluteName},
        {"C:x.bmp", "C:x.bmp", MemberRisk::DriveLetter},
        {"c:\\Windows\\x.bmp", "c:/Windows/x.bmp", MemberRisk::DriveLetter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Raw);
        const MemberName name = DecodeMemberName(c.Raw);
        EXPECT_EQ(name.Name, c.Name);
        EXPECT_EQ(name.Risk, c.Risk);
    }
}

TEST(ArchiveReader, DirectoryListsMembersWithoutReadingThem) {
    // The mode 0120777 marks a Unix symbolic link, whose data is its target. The last member
    // states 2000000000 bytes but holds next to nothing, so a listing that read the contents could
    // not report that size.
    const std::string zip = BuildZip({
        {.Name = "MySkin/", .Data = {}},
        {.Name = "\x83\x58\x83\x4C\x83\x93/\x95\x5C.bmp", .Data = "cp932"},
        {.Name = "スキン/名.bmp", .Data = "utf-8", .Utf8Flag = true, .Deflate = true},
        {.Name = "MySkin/link.bmp", .Data = "/etc/passwd", .UnixMode = 0120777},
        {.Name = "MySkin/inner.zip", .Data = "PK"},
        {.Name = "MySkin/huge.bmp", .Data = {}, .StatedSize = 2000000000, .Zeros = 1},
    });
    EXPECT_TRUE(IsArchive(ArchiveSource::Memory(zip)));
    const ArchiveDirectory dir = ReadArchiveDirectory(ArchiveSource::Memory(zip));
    EXPECT_EQ(dir.Damage, "");
    ASSERT_EQ(dir.Members.size(), 6u);
    EXPECT_EQ(dir.Members[0].Kind, MemberKind::Folder);
    EXPECT_EQ(dir.Members[1].Name, "スキン/表.bmp");
    EXPECT_EQ(dir.Members[1].Size, 5);
    EXPECT_EQ(dir.Members[2].Name, "スキン/名.bmp");
    // Place 2 in the list has number 3. Reading asks for members by this number, so passing a list
    // index would fetch the member before.
    EXPECT_EQ(dir.Members[2].Number, 3);
    EXPECT_EQ(dir.Members[3].Kind, MemberKind::Link);
    EXPECT_EQ(dir.Members[3].Risk, MemberRisk::Link);
    EXPECT_EQ(dir.Members[4].Risk, MemberRisk::NestedArchive);
    EXPECT_EQ(dir.Members[5].Size, 2000000000);
    // A huge stated size is no risk in the listing; it is refused only when the member is read,
    // against the limit given there.
    EXPECT_EQ(dir.Members[5].Risk, MemberRisk::None);
}

TEST(ArchiveReader, ContentTellsAnArchiveNotTheName) {
    EXPECT_FALSE(IsArchive(ArchiveSource::Memory("BM this is a picture")));
    EXPECT_FALSE(IsArchive(ArchiveSource::Memory("")));
    EXPECT_FALSE(IsArchive(ArchiveSource::Memory("[General]\r\nWidth=848\r\n")));
    // Text that is no archive throws instead of giving an empty listing, so a caller must be ready
    // for the exception or ask IsArchive first.
    EXPECT_THROW(ReadArchiveDirectory(ArchiveSource::Memory("just text")), ArchiveReadError);
}

TEST(ArchiveReader, ReadsTheWantedMembersOnly) {
    const std::string zip = BuildZip({
        {.Name = "a.bmp", .Data = "first"},
        {.Name = "b.bmp", .Data = std::string(5000, 'b'), .Deflate = true},
        {.Name = "link.bmp", .Data = "a.bmp", .UnixMode = 0120777},
        {.Name = "c.bmp", .Data = "third"},
    });
    std::vector<std::string> got;
    // The numbers are out of order on purpose: 4 is c.bmp, 2 is b.bmp and 3 is the link. The link
    // is passed over without an exception, and the others still arrive.
    ReadArchiveMembers(ArchiveSource::Memory(zip), {4, 2, 3}, 1 << 20,
                       [&](const ArchiveMember& member, std::string&& bytes) {
                           got.push_back(member.Name + "=" + bytes.substr(0, 5));
                       });
    // The link is never read; the others come in archive order.
    EXPECT_EQ(got, (std::vector<std::string>{"b.bmp=bbbbb", "c.bmp=third"}));
}

// Each archive is refused at the member that does it, at once: nothing near its inflated
// size is ever held.
TEST(ArchiveReader, RefusesMembersThatInflateTooFar) {
    struct Case {
        const char* Name;
        ZipMember Member;
        const char* Why;
    };
    const std::uint64_t twoGb = 2000000000;
    // Each row meets a different check. The first inflates beyond its stated 1000 bytes, and the
    // second states more than the limit of 257 MiB passed below. The third is honest and, at 200
    // MiB, under that limit, so only the check on how far data inflates can refuse it.
    const Case cases[] = {
        {"zeros stated as small",
         {.Name = "z.bmp", .Data = {}, .StatedSize = 1000, .Zeros = twoGb},
         "inflates past its stated size"},
        {"zeros stated honestly", {.Name = "z.bmp", .Data = {}, .Zeros = twoGb}, "too large"},
        {"zeros within the size limit",
         {.Name = "z.bmp", .Data = {}, .Zeros = 200u << 20},
         "inflates too far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The sound member in front shows that the exception names the member at fault, number 2,
        // and not simply the first one read.
        const std::string zip = BuildZip({{.Name = "ok.bmp", .Data = "fine"}, c.Member});
        const auto start = std::chrono::steady_clock::now();
        try {
            ReadArchiveMembers(ArchiveSource::Memory(zip), {1, 2}, 257u << 20,
                               [](const ArchiveMember&, std::string&&) {});
            // Reached only if nothing was thrown, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const ArchiveReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Why), std::string::npos) << e.what();
            EXPECT_EQ(e.AtMember(), 2);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST(ArchiveReader, ACutArchiveSaysWhereItBroke) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 20; ++i)
        members.push_back(
            {.Name = "m" + std::to_string(i) + ".bmp", .Data = std::string(100, 'x')});
    const std::string zip = BuildZip(members);
    // Cut inside the thirteenth member's bytes: the central directory is gone.
    std::size_t at = 0;
    // A stored member takes a local header of 30 bytes, its name and its 100 bytes of data. Ten
    // names have 6 letters and two have 7, so the thirteenth member starts at 10 * 136 + 2 * 137 =
    // 1634. The 40 bytes kept after that cover its header and name, 37 bytes, and 3 bytes of data.
    for (int i = 0; i < 12; ++i) at += 30 + members[i].Name.size() + 100;
    const std::string cut = zip.substr(0, at + 40);
    const ArchiveDirectory dir = ReadArchiveDirectory(ArchiveSource::Memory(cut));
    EXPECT_NE(dir.Damage, "");
    // The thirteenth member is still listed because its header is whole. The break shows on the
    // way to the next one, hence 14 with 13 members found.
    EXPECT_EQ(dir.DamagedAt, 14);
    EXPECT_EQ(dir.Members.size(), 13u);
    // Being listed does not make a member readable: the thirteenth has lost most of its data, so
    // asking for it throws.
    EXPECT_THROW(ReadArchiveMembers(ArchiveSource::Memory(cut), {13}, 1 << 20,
                                    [](const ArchiveMember&, std::string&&) {}),
                 ArchiveReadError);
}

TEST(ArchiveReader, StopsListingPastTheMemberLimit) {
    std::vector<ZipMember> members(MaxArchiveMembers + 1);
    for (std::size_t i = 0; i < members.size(); ++i) members[i].Name = std::to_string(i);
    const std::string zip = BuildZip(members);
    const ArchiveDirectory dir = ReadArchiveDirectory(ArchiveSource::Memory(zip));
    EXPECT_TRUE(dir.TooManyMembers);
    EXPECT_EQ(dir.Members.size(), MaxArchiveMembers);
    // With one member fewer the archive holds exactly the limit, which is still allowed.
    members.pop_back();
    EXPECT_FALSE(ReadArchiveDirectory(ArchiveSource::Memory(BuildZip(members))).TooManyMembers);
}

// The archive fuzz target starts from these seeds: each must read to its last byte, or the
// fuzzer starts from a refusal rather than from the decoders (lh5 and lh7 above all).
TEST(ArchiveReader, TheFuzzSeedsReadWhole) {
    const std::string folder = test::SourcePath("fuzz/corpus/archive");
    int seeds = 0;
    std::set<std::string> formats;
    for (const auto& seed : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(seed.path().string());
        const std::string bytes = ReadFileBytes(seed.path().string());
        const ArchiveSource source = ArchiveSource::Memory(bytes);
        const ArchiveDirectory dir = ReadArchiveDirectory(source);
        EXPECT_EQ(dir.Damage, "");
        std::vector<int> files;
        std::uint64_t stated = 0;
        for (const ArchiveMember& member : dir.Members) {
            // Folders and links are left out, as the counts below expect one callback for every
            // number asked for and a link gets none.
            if (member.Kind != MemberKind::File) continue;
            files.push_back(member.Number);
            stated += static_cast<std::uint64_t>(member.Size);
        }
        // Without a file to read, the checks on counts and sizes below would all pass on zeros.
        ASSERT_FALSE(files.empty());
        std::uint64_t got = 0;
        int read = 0;
        ReadArchiveMembers(source, files, 1 << 20,
                           [&](const ArchiveMember& member, std::string&& data) {
                               EXPECT_EQ(static_cast<std::int64_t>(data.size()), member.Size);
                               // A Windows bitmap starts with these two letters, so a decoder that
                               // gives the right length but wrong bytes at the start is caught.
                               EXPECT_TRUE(data.starts_with("BM"));
                               got += data.size();
                               ++read;
                           });
        EXPECT_EQ(read, static_cast<int>(files.size()));
        EXPECT_EQ(got, stated);
        // The LZH seeds by the method named in their first header; those that compress hold
        // a picture of a few KB.
        if (bytes.size() > 7 && bytes.substr(2, 3) == "-lh") {
            // The method name takes five bytes from offset 2, such as -lh5-, which puts its digit
            // at offset 5. Method 0 stores without compressing, so its seed may be small.
            formats.insert(bytes.substr(2, 5));
            if (bytes[5] != '0') {
                EXPECT_GT(got, 3000u);
            }
        }
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
    // The set must match exactly: losing the last seed of a method fails here, and so does adding
    // a seed of another LZH method without naming it.
    EXPECT_EQ(formats, (std::set<std::string>{"-lh0-", "-lh5-", "-lh7-"}));
}

}  // namespace
}  // namespace quillon
