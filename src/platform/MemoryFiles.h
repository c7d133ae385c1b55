#pragma once
// Folders whose files live in memory: a skin read from an archive is loaded from the bytes of
// its members as a folder's files are, and nothing of it is written anywhere. Such a folder
// has a path of its own that no file system holds; the program's file access (InputFile,
// CaseInsensitiveLookup and the stamps and listings of the session) answers every path
// under it from here, and no other path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A new, empty folder: its path, without a trailing "/".
std::string MakeMemoryFolder();
// Forgets the folder and every file in it.
void RemoveMemoryFolder(const std::string& folder);
// Whether the path is a memory folder or lies in one (whether or not it names a file).
bool InMemoryFolder(std::string_view path);

// Puts a file (full path, "/" between components) in its memory folder, replacing one of that
// name; the folders above it are there as long as it is. size larger than the bytes: a file
// known by its size alone, which reads as zeros past its bytes (one stated larger than any
// picture, refused by its size as it would be in a folder).
// modified: the file's time, in seconds since 1970 (0 for none known).
void PutMemoryFile(const std::string& path, std::string bytes, std::uint64_t size,
                   std::int64_t modified = 0);
void RemoveMemoryFile(const std::string& path);

struct MemoryEntry {
    bool Folder = false;
    std::uint64_t Size = 0;
    // Another number for every file put: what a file's change stamp is on disk.
    std::uint64_t Version = 0;
    std::int64_t Modified = 0;
    std::shared_ptr<const std::string> Bytes;  // files only
};
// The file or folder at the path, if any.
std::optional<MemoryEntry> FindMemoryEntry(std::string_view path);
// The names directly in a folder (files and folders), sorted.
std::vector<std::string> MemoryFolderNames(std::string_view folder);

}  // namespace quillon
