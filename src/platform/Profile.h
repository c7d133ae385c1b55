#pragma once
// A Windows profile (INI) file: "[Section]" lines and "key=value" lines. Section and key
// names match without regard to case; values are trimmed. Reading never fails: a missing
// file, section or key, or a value that is not a number, gives the default. Each write
// updates the file at once and atomically (temporary file, then rename), so a failed write
// throws ProfileWriteError and leaves the file as it was; Update gathers several writes
// into one such replace. A symbolic link is written through to its target, and a file
// larger than the program reads back (MaxTextFileBytes) is never written.
//
// A file that exists but cannot be read (permissions, an I/O error, not a regular file,
// absurdly large) reads as empty, but is never replaced: every write throws
// ProfileWriteError, as does every write to a file marked read-only (no write permission
// for its owner), so that settings the program cannot see are never lost.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

namespace quillon {

class ProfileWriteError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class ProfileFile {
public:
    explicit ProfileFile(std::string path);
    // Reads from the given text instead of a file; writes then go to path.
    static ProfileFile FromText(std::string path, std::string_view text);

    const std::string& Path() const { return path_; }

    AnsiString ReadString(std::string_view section, std::string_view key,
                          std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // An existing key is updated in place; a new key goes to the end of its section; a new
    // section goes to the end of the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Makes the writes of `writes` one atomic replace of the file: one temporary file, one
    // rename. When the replace fails, none of them is kept and ProfileWriteError is thrown.
    void Update(const std::function<void(ProfileFile&)>& writes);

    // The file's lines as they stand in memory (what the last write stored).
    std::vector<AnsiString> Lines() const;

    // True when the file exists but could not be read; ReadFailure() then says why.
    bool ReadFailed() const { return !readFailure_.empty(); }
    const std::string& ReadFailure() const { return readFailure_; }

    // Temporary files of killed writes go at the next save (see AtomicFile.h).
    static constexpr int LeftoverAgeSeconds = quillon::LeftoverAgeSeconds;

private:
    ProfileFile() = default;
    std::optional<AnsiString> Find(std::string_view section, std::string_view key) const;
    void Save() const;

    std::string path_;
    // The lines, each ending in "\n": one string, so that memory follows the file's size
    // and not its line count.
    std::string text_;
    std::string readFailure_;
    // Inside Update: writes change the lines only, and Update saves them once.
    bool deferred_ = false;
};

}  // namespace quillon
