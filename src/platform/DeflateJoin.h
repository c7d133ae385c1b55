#pragma once
// Deflate streams made apart, each on a thread of its own, joined into one stream: every
// stream but the last is opened at its end, so that the next one carries on after it.
#include <cstdint>
#include <vector>

namespace quillon {

// Makes a whole raw deflate stream one that another can follow: its final block is marked
// as not final, and an empty stored block brings it to a byte boundary, as a sync flush
// would. False, the bytes unchanged, when they are not one whole deflate stream.
bool OpenDeflateEnd(std::vector<std::uint8_t>& stream);

}  // namespace quillon
