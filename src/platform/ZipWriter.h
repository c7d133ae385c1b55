#pragma once
// A ZIP archive made whole in memory, byte for byte the same for the same members and time:
// no owner, no varying field, one fixed mode for files and one for folders.
//
// A name that is not plain ASCII is written in CP932, which Japanese Windows tools read
// without any flag, with its UTF-8 spelling beside it in an Info-ZIP Unicode Path field
// (0x7075), which unzip, bsdtar and 7-Zip prefer; a name CP932 cannot spell is written in
// UTF-8 with the UTF-8 flag.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

struct ZipMember {
    std::string Name;  // UTF-8, "/" between folders; a folder's name ends in "/"
    // The name's CP932 bytes where the caller has them as they were read (they may not
    // come back from the UTF-8 alone); empty: made from Name.
    std::string Cp932Name;
    std::string_view Bytes;  // a folder has none
};

// The members in the given order, each stamped with the time `seconds` (UTC, as the POSIX
// clock counts). Nothing when the archive would need the 64-bit extension: a member or the
// whole of 4 GiB or more, or more than 65,535 members.
std::optional<std::string> WriteZip(std::span<const ZipMember> members, std::int64_t seconds);

}  // namespace quillon
