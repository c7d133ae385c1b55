#pragma once
// Replacing a file whole: the bytes go to a temporary file beside it, which is synced and
// renamed over the target. A failure at any step leaves the target as it was and removes
// the temporary file.
#include <string>
#include <string_view>

namespace quillon {

// Returns false, with errno set, when the file could not be replaced.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace quillon
