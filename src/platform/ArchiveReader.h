#pragma once
// Skin archives (ZIP, LZH, 7z, RAR) as libarchive reads them: first the directory, without
// inflating anything, then the bytes of the members asked for, each held to its stated size
// and to a bound on how much it may inflate. Nothing here writes a file: a stranger's names
// never reach the file system from this layer.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace quillon {

// More members than any skin has: the directory of such an archive is not taken.
constexpr std::size_t MaxArchiveMembers = 10000;
// A member may inflate to at most this many times the bytes it took in the archive.
constexpr std::uint64_t MaxInflationRatio = 1000;

enum class MemberKind { File, Folder, Link, Device, Other };

// What makes a member one that is never followed or opened.
enum class MemberRisk {
    None,
    AbsoluteName,   // "/x", "\x"
    DriveLetter,    // "C:x"
    ClimbsOut,      // a ".." component, in either separator
    Link,           // a symbolic or hard link
    Device,         // a device, FIFO or socket
    NestedArchive,  // an archive inside the archive
    Encrypted
};

// The word the command line uses for a risk: "absolute-name", "climbs-out", ...
const char* MemberRiskName(MemberRisk risk);

struct ArchiveMember {
    int Number = 0;    // its place in the archive, from 1
    std::string Name;  // UTF-8, "/" between components, none leading or trailing
    MemberKind Kind = MemberKind::File;
    std::int64_t Size = -1;     // as the directory states it; -1 when it does not
    std::int64_t Modified = 0;  // seconds since 1970, as the archive has it; 0 for none
    MemberRisk Risk = MemberRisk::None;
};

struct ArchiveDirectory {
    std::string Format;  // as libarchive names it
    std::vector<ArchiveMember> Members;
    // Why the directory could not be read to its end (empty when it could), and the
    // member it stopped at, from 1; the members before it are listed.
    std::string Damage;
    int DamagedAt = 0;
    bool TooManyMembers = false;  // more than MaxArchiveMembers: the list stops there
};

// An archive that cannot be read on: Why says what, AtMember where (0: before any member).
class ArchiveReadError : public PlatformError {
public:
    ArchiveReadError(const std::string& why, int atMember)
        : PlatformError(why), atMember_(atMember) {}
    int AtMember() const { return atMember_; }

private:
    int atMember_;
};

// Where the archive's bytes are: an open file (read from its start, not closed here) or
// memory that outlives the reading.
struct ArchiveSource {
    int Fd = -1;
    std::string_view Bytes;
    static ArchiveSource File(int fd) { return {fd, {}}; }
    static ArchiveSource Memory(std::string_view bytes) { return {-1, bytes}; }
};

// Whether the bytes are an archive of a format read here, told by their content.
bool IsArchive(const ArchiveSource& source);
// Whether a file begins with the mark of a format read here (ZIP, LZH, 7z, RAR); false
// for anything that cannot be opened.
bool IsArchiveFile(const std::string& path);

// The archive's directory. Throws ArchiveReadError when the bytes are no archive at all.
ArchiveDirectory ReadArchiveDirectory(const ArchiveSource& source);

// Gives each wanted member's bytes (numbers as the directory gave them), in archive order.
// A member inflating past its stated size or past MaxInflationRatio times the archive's
// bytes read for it, past maxBytes, an encrypted or damaged member: ArchiveReadError, at
// once. Members that are not plain files are never read.
void ReadArchiveMembers(const ArchiveSource& source, const std::vector<int>& wanted,
                        std::uint64_t maxBytes,
                        const std::function<void(const ArchiveMember&, std::string&&)>& take);

// A member's name as its raw bytes give it: UTF-8 as it stands, otherwise CP932 decoded,
// then "\" taken as a separator; Risk says when the name reaches outside the archive.
struct MemberName {
    std::string Name;
    MemberRisk Risk = MemberRisk::None;
};
MemberName DecodeMemberName(std::string_view raw);

}  // namespace quillon
