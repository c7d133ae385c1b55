#pragma once
// The private folder an archived skin is unpacked into, and the files written there: made
// with mode 0700 under $XDG_RUNTIME_DIR (else $TMPDIR, else /run/user/UID, else /tmp), and
// removed at the program's normal exit and on SIGINT, SIGTERM and SIGHUP if still there.
#include <cstdint>
#include <string>

namespace quillon {

// The folder's path (no trailing "/"); empty when none can be made.
std::string MakePrivateFolder();
// Removes the folder with whatever is still in it, and forgets it.
void RemovePrivateFolder(const std::string& folder);

// Whether the file (never followed as a link) holds exactly these bytes.
bool SameContent(const std::string& path, const std::string& bytes);
// Writes a file of the private folder; size > bytes leaves a hole (a file stated larger
// than any picture, which the load refuses by its size as it refuses it in a folder). A
// new file is made in place; one already there (replace) is replaced through a fresh name
// and a rename, so that a reader sees the old bytes or the new ones.
bool WritePrivate(const std::string& path, const std::string& bytes, std::uint64_t size,
                  bool replace);

}  // namespace quillon
