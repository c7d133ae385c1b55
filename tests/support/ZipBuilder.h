#pragma once
// ZIP archives written byte by byte, so that a test can give a member any name bytes, flag,
// kind or stated size, lies included.
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::test {

struct ZipMember {
    std::string Name;  // the stored bytes of the name
    std::string Data;
    bool Utf8Flag = false;
    bool Deflate = false;
    // Unix mode in the external attributes (0: a plain file); 0120777 is a symbolic link.
    std::uint32_t UnixMode = 0;
    std::int64_t StatedSize = -1;  // the size the directory states; -1: the true one
    // Inflates to this many zero bytes instead of Data (deflated, in independent blocks).
    std::uint64_t Zeros = 0;
};

std::string BuildZip(const std::vector<ZipMember>& members);

}  // namespace quillon::test
