#pragma once
// The folder an export writes its page into: found and held before anything is written,
// built fresh beside the target and put in its place in one rename, never through a link;
// a stop asked by a signal removes what was begun.
#include <array>
#include <csignal>
#include <set>
#include <string>
#include <string_view>

#include "cli/ExportSaid.h"

namespace quillon::page_export {

// What makes a manifest one of ours: an earlier export may be replaced whole.
constexpr std::string_view kExportMark = "\"export\": \"quillon --web\"";

// While it lives, SIGTERM, SIGINT and SIGHUP are noted instead of ending the program, so
// that the export removes what it has begun; then the signal takes its usual course.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool Asked();

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> old_{};
};

// The system's words for an error number.
std::string Reason(int error);
// Writes all of bytes; false with why on failure or when a stop was asked.
bool WriteAll(int fd, std::string_view bytes, std::string& why);

// The folder -o names: its parent, held open, and its name in there.
struct Target {
    std::string Path;    // absolute, as the user named it
    std::string Parent;  // absolute
    std::string Name;
    int ParentFd = -1;
    bool Exists = false;
    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target();
};

// Finds the folder -o names, makes its parent when missing and holds it open; a message
// and false for a target that cannot be.
bool FindTarget(const std::string& output, const std::string& skinFolder, Target& target,
                ComposedSkin& voice);
// Under the lock: what lies at the target now, and whether it may be replaced (an empty
// folder, or an earlier export); a message and false when not.
bool TargetReplaceable(Target& target, const std::string& output, ComposedSkin& voice);
// The earlier exports' folders left by a program that was killed, found under the lock.
void RemoveLeftovers(const Target& target);

// A new folder beside the target that only this export writes in: every file is made new
// (never through a link), and the whole folder takes the target's place in one rename.
// Until then, and on any failure, it is removed whole.
class FreshFolder {
public:
    explicit FreshFolder(const Target& target) : target_(target) {}
    ~FreshFolder();
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    bool Make(std::string& why);
    std::string Path() const { return target_.Parent + "/" + name_; }
    // A new file at relative, its folders made as needed; -1 with why on failure.
    int Create(const std::string& relative, std::string& why);
    bool Write(const std::string& relative, std::string_view bytes, std::string& why);
    // A copy of a file of the page, read in pieces through the program's one reader.
    bool Copy(const std::string& relative, const std::string& from, std::string& why);
    // Everything on the disk first, then the folder in the target's place in one step: the
    // earlier export (or an empty folder) is swapped out and removed whole. Without sync,
    // the caller puts many folders on the disk at once, later.
    bool PutInPlace(std::string& why, bool sync = true);

private:
    static bool Stopped(std::string& why);

    const Target& target_;
    std::string name_;
    int fd_ = -1;
    std::set<std::string> made_;
};

}  // namespace quillon::page_export
