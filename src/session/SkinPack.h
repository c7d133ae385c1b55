#pragma once
// The archive an author hands out: a ZIP of exactly the files a loaded skin reads, under
// one wrapper folder, with the files the author adds beside them (a readme, previews).
// The same skin, additions and time give the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnsiString.h"

namespace quillon {

struct Messages;
class SkinSession;

// A file the author adds at the top of the wrapper folder.
struct PackAddition {
    std::string Name;  // its name there (UTF-8)
    std::string Bytes;
    std::optional<std::int64_t> ModifiedSeconds;  // for the archive's time, when known
};

struct PackOptions {
    // The wrapper folder's name (UTF-8); empty: the skin folder's own name.
    std::string Wrapper;
    std::vector<PackAddition> Added;
    // The one time every member gets (seconds of the POSIX clock); empty: the newest
    // modification time among the files packed.
    std::optional<std::int64_t> Timestamp;
};

struct PackResult {
    enum class Outcome {
        Packed,
        NothingLoaded,  // the session holds no loaded skin
        NameUnfit,      // Detail: a wrapper or added name no archive should carry
        NameClash,      // Detail: a name that another differs from only in case, or repeats
        Unreadable,     // Detail: the file; Why: the reason
        TooLarge        // more than a plain ZIP holds
    };
    Outcome Result = Outcome::Packed;
    std::string Detail;
    std::string Why;
    std::string Bytes;                 // the archive
    std::vector<std::string> Members;  // every member's name, in the archive's order
    std::vector<std::string> Sources;  // the skin's files packed, as the load found them
    std::vector<std::string> LeftOut;  // files the skin reads from outside its folder
    std::int64_t Timestamp = 0;
};

// Whether name can be the name of a folder or file at one level of an archive that is
// extracted on Windows too: not empty, not "." or "..", no separator, no control
// character and none of the characters Windows refuses in names.
bool FitsArchiveName(const std::string& name);

// Whether writing the archive to output would replace one of files (each compared through
// its links, as the write follows them): an archive never takes the place of what it holds.
bool ReplacesAnyOf(const std::string& output, const std::vector<std::string>& files);

// The archive's time from SOURCE_DATE_EPOCH's value: seconds of the POSIX clock in decimal
// digits; nothing for a value that is not one.
std::optional<std::int64_t> ParseSourceDateEpoch(const std::string& value);

// The archive of the skin session loaded last.
PackResult PackSkin(const SkinSession& session, const PackOptions& options);

// Why a pack wrote nothing, as every front end says it: the text, and the file or name it
// is about (UTF-8).
struct PackProblemText {
    AnsiString Text;
    std::string Place;
};
PackProblemText DescribePackProblem(const PackResult& result, const Messages& texts);

// How many of the archive's members are files (the others are its folders).
std::size_t PackedFileCount(const PackResult& result);

}  // namespace quillon
