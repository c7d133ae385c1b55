#pragma once
// The one way the program writes a file: the settings file and every output.
//
// A regular file (or a new one) is replaced whole: the bytes go to a temporary file beside
// it, which is synced and renamed over it, so a failure at any step leaves the file as it
// was. A symbolic link is followed to its target, which is replaced in its own folder (and
// created when the link dangles), so that a linked dotfile stays linked. A FIFO or a
// character device (/dev/null, a pipe given as /dev/stdout) is written to directly: it
// cannot be replaced, and replacing a device node would damage the system. Anything else
// (a folder, a block device, a socket) is refused.
#include <string>
#include <string_view>

namespace quillon {

// Returns false, with errno set and, when why is given, the reason in words (without the
// path), when the file could not be written.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         std::string* why = nullptr);

// The name a write to path lands on: path itself, or the end of its chain of symbolic
// links, also when the last link dangles. Relative link targets count from the link's
// folder; ".." in them is left to the system. Returns path unchanged when the chain is
// too long (the write then fails with ELOOP).
std::string FollowLinks(const std::string& path);

// The temporary file a write names after its target: target + ".tmp-" + the writer's
// process id + "-" + six characters.
std::string TemporaryPrefix(const std::string& target, long pid);

// Removes the temporary files beside target (after its links) that writes killed before
// their rename left behind: those of a process that no longer runs, and those of the older
// name form (".tmp-" and six characters) older than LeftoverAgeSeconds.
void RemoveLeftoverTemporaries(const std::string& target);
constexpr int LeftoverAgeSeconds = 600;

}  // namespace quillon
