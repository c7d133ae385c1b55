#pragma once
// Limits of the harnesses, not of the program: inputs above them are valid but only slow the
// search down (a picture of 16384 by 4096 pixels takes a second under the sanitizers and
// exercises the same code as one of 64 by 64). A seed such as the run-length bomb makes most
// mutations claim a large picture, so the limits decide how many runs a second the search
// gets; the tests decode the large sizes (HostilePictureTest, LargePictureTest).
#include <cstddef>
#include <cstdint>

namespace quillon::fuzz {

// Pixels a decoded picture may have before the harness skips it.
constexpr std::uint64_t MaxFuzzPixels = 1u << 16;

// Window bitmaps a definition harness builds at most, in pixels over all windows, and the
// most it also draws.
constexpr std::uint64_t MaxFuzzWindowPixels = 1u << 18;
constexpr std::uint64_t MaxFuzzDrawnPixels = 1u << 16;

inline std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace quillon::fuzz
