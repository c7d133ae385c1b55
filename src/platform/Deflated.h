#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Bytes in the zlib format, which a browser's DecompressionStream("deflate") inflates.
std::string ZlibDeflated(std::string_view bytes);

// The bytes of a zlib stream of at most limit bytes inflated; nothing when it is damaged or
// inflates to more.
std::optional<std::string> ZlibInflated(std::string_view packed, std::size_t limit);

}  // namespace quillon
