#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Bytes in the zlib format, which a browser's DecompressionStream("deflate") inflates.
std::string ZlibDeflated(std::string_view bytes);

// The bytes of a zlib stream of at most limit bytes inflated; nothing when it is damaged or
// inflates to more.
std::optional<std::string> ZlibInflated(std::string_view packed, std::size_t limit);

// Bytes deflated in the zlib format as they come, for a file too large to hold twice.
class ZlibWriter {
public:
    ZlibWriter();  // std::bad_alloc when zlib has no room
    ~ZlibWriter();
    ZlibWriter(const ZlibWriter&) = delete;
    ZlibWriter& operator=(const ZlibWriter&) = delete;
    // The packed bytes ready so far of what was given; Finish gives the rest, once.
    std::string Add(std::string_view bytes);
    std::string Finish();

private:
    struct Stream;
    std::string Run(std::string_view bytes, bool finish);
    std::unique_ptr<Stream> stream_;
};

}  // namespace quillon
