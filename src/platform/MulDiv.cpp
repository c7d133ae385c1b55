/*
 * Scales in 64-bit integers, rounding by the remainder.
 */
#include "platform/MulDiv.h"

#include <climits>
#include <cstdint>

namespace quillon {

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t n = std::int64_t{a} * b;
    const std::int64_t d = c;
    std::int64_t q = n / d;
    const std::int64_t r = n % d;
    const std::int64_t absR = r < 0 ? -r : r;
    const std::int64_t absD = d < 0 ? -d : d;
    if (2 * absR >= absD) {
        // The signs of n and d decide, since q may be 0: -1 * 1 / 2 has q 0, r -1 and gives -1.
        q += (n < 0) != (d < 0) ? -1 : 1;
    }
    if (q < INT_MIN || q > INT_MAX) {
        return -1;
    }
    return static_cast<int>(q);
}

}  // namespace quillon
