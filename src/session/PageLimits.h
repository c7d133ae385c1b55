#pragma once
// What the browser page can open of one skin. The export refuses a skin beyond these before
// it writes anything, and the page, which reads them from its module, refuses or leaves out
// the same: one figure for both.
#include <cstddef>
#include <cstdint>

#include "skin/LoadImageFile.h"

namespace quillon {

// A picture beyond this is refused unread by the core: the page gets only its size.
constexpr std::uint64_t PageMaxFileBytes = MaxPictureFileBytes;
// The bytes of all the files the page holds of one skin. The page holds each file twice
// (its script text and its bytes) beside the module's decoded pictures; a real skin has a
// few megabytes.
constexpr std::uint64_t PageMaxSkinBytes = 192ull << 20;
// The longest skin script: Chromium holds no string beyond 2^29 - 24 characters (512 MiB),
// and the script is one string before it runs. The base64 of the largest skin fits.
constexpr std::uint64_t PageMaxScriptBytes = 320ull << 20;
// Files of one skin, and folders above a file: a real skin has hundreds of files, two
// folders deep. Beyond these the page leaves files out and says so; the export refuses.
constexpr std::size_t PageMaxFiles = 100000;
constexpr int PageMaxDepth = 32;

}  // namespace quillon
