#include "session/SkinPack.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "definition/Messages.h"
#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/MemoryFiles.h"
#include "platform/Utf8.h"
#include "platform/ZipWriter.h"
#include "session/SkinArchive.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;

// A member: its name in the archive (UTF-8), the CP932 bytes its name was found by, its
// bytes.
struct Entry {
    std::string Name;
    std::string Cp932Name;
    std::string Bytes;
};

// The path of a file the load read, relative to the skin folder; empty when it lies
// outside (or its ".." folded by the text would reach another file).
std::string InsideSkin(const std::string& skinDir, const std::string& path) {
    if (skinDir.empty() || !path.starts_with(skinDir)) return {};
    const std::string relative =
        fs::path(path.substr(skinDir.size())).lexically_normal().generic_string();
    if (relative.empty() || relative == ".." || relative.starts_with("../")) return {};
    // A memory folder holds no links: the name as folded is the file.
    if (skinDir + relative != path && !InMemoryFolder(path)) {
        struct stat read {
        }, same{};
        if (::stat(path.c_str(), &read) != 0 || ::stat((skinDir + relative).c_str(), &same) != 0 ||
            read.st_dev != same.st_dev || read.st_ino != same.st_ino) {
            return {};
        }
    }
    return relative;
}

// A name as the archive spells it, component by component: UTF-8 as it is, and bytes that
// are not UTF-8 by their CP932 reading (the spelling the loader found the file by), with
// those bytes kept for the archive's CP932 name.
std::pair<std::string, std::string> Spelled(const std::string& relative) {
    std::string utf8, cp932;
    std::size_t at = 0;
    for (;;) {
        std::size_t slash = relative.find('/', at);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(at, slash - at);
        const bool plain = IsUtf8(part);
        utf8 += plain ? part : Cp932ToUtf8(part);
        cp932 += plain ? Utf8ToCp932(part) : part;
        if (slash == relative.size()) return {utf8, cp932};
        utf8 += '/';
        cp932 += '/';
        at = slash + 1;
    }
}

// A name given by the author as bytes: UTF-8, or else taken as CP932.
std::string AsUtf8(const std::string& name) { return IsUtf8(name) ? name : Cp932ToUtf8(name); }

PackResult Failed(PackResult::Outcome outcome, std::string detail, std::string why = {}) {
    PackResult result;
    result.Result = outcome;
    result.Detail = std::move(detail);
    result.Why = std::move(why);
    return result;
}

// Reads a file the load read; false, with result saying why, when it cannot be read now.
bool ReadSkinFile(const std::string& path, std::string& bytes, std::int64_t& modified,
                  PackResult& result) {
    try {
        InputFile file(path);
        bytes.resize(file.Size());
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    } catch (const FileReadError& e) {
        result = Failed(PackResult::Outcome::Unreadable, path, e.what());
        return false;
    } catch (const std::bad_alloc&) {
        result = Failed(PackResult::Outcome::TooLarge, path);
        return false;
    }
    if (InMemoryFolder(path)) {
        // A member of an archive keeps the time the archive gives it.
        const std::optional<MemoryEntry> entry = FindMemoryEntry(path);
        modified = entry ? entry->Modified : 0;
        return true;
    }
    struct stat st {};
    modified = ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
    return true;
}

// The folders above each member, as members of their own, so that every tool shows the
// wrapper even where it lists folders only from their entries. A CP932 trail byte is never
// "/": the n-th "/" of both spellings ends the same folder.
void AddFolders(std::vector<Entry>& entries) {
    std::map<std::string, std::string> folders;
    for (const Entry& entry : entries) {
        std::size_t cp932 = 0;
        for (std::size_t slash = entry.Name.find('/'); slash != std::string::npos;
             slash = entry.Name.find('/', slash + 1)) {
            cp932 = entry.Cp932Name.find('/', cp932);
            folders.try_emplace(
                entry.Name.substr(0, slash + 1),
                cp932 == std::string::npos ? std::string() : entry.Cp932Name.substr(0, cp932 + 1));
            if (cp932 != std::string::npos) ++cp932;
        }
    }
    for (auto& [name, cp932] : folders) entries.push_back({name, cp932, {}});
}

}  // namespace

bool ReplacesAnyOf(const std::string& output, const std::vector<std::string>& files) {
    struct stat target {};
    if (::stat(FollowLinks(output).c_str(), &target) != 0) return false;
    return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
               st.st_ino == target.st_ino;
    });
}

std::optional<std::int64_t> ParseSourceDateEpoch(const std::string& value) {
    if (value.empty() || value.size() > 18) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    return seconds;
}

bool FitsArchiveName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || !IsUtf8(name)) return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    // Windows drops a trailing dot or blank, and the name would no longer be the one packed.
    return !name.ends_with('.') && !name.ends_with(' ');
}

namespace {

// Windows and the loader find a name whatever the case of its letters: two members that
// differ only so would be one file there.
class FoldedNames {
public:
    bool Claim(const std::string& name) { return folded_.insert(AsciiLowered(name)).second; }
    bool Holds(const std::string& name) const { return folded_.contains(AsciiLowered(name)); }

private:
    std::set<std::string> folded_;
};

struct Gathered {
    std::vector<Entry> Entries;
    std::int64_t Newest = 0;  // the latest stamp of a member, in seconds
    FoldedNames Names;
};

// The files the load read, under the wrapper; false, with result saying why, where one
// cannot be packed. A file outside the skin's folder is left out and named.
bool GatherRead(const SkinSession& session, const std::string& wrapper, Gathered& gathered,
                PackResult& result) {
    const std::string& skinDir = session.Model().SkinDir;
    for (const UsedFile& used : session.FilesUsed()) {
        if (!used.ContentRead) continue;
        const std::string relative = InsideSkin(skinDir, used.Path);
        if (relative.empty()) {
            result.LeftOut.push_back(used.Path);
            continue;
        }
        auto [utf8, cp932] = Spelled(relative);
        Entry entry{wrapper + "/" + utf8, Utf8ToCp932(wrapper) + "/" + cp932, {}};
        if (!gathered.Names.Claim(entry.Name)) {
            result = Failed(PackResult::Outcome::NameClash, entry.Name);
            return false;
        }
        std::int64_t modified = 0;
        if (!ReadSkinFile(used.Path, entry.Bytes, modified, result)) return false;
        gathered.Newest = std::max(gathered.Newest, modified);
        result.Sources.push_back(used.Path);
        gathered.Entries.push_back(std::move(entry));
    }
    return true;
}

// The files the author adds beside the skin's; the failure where one cannot be added.
std::optional<PackResult> GatherAdded(const PackOptions& options, const std::string& wrapper,
                                      Gathered& gathered) {
    for (const PackAddition& added : options.Added) {
        const std::string name = AsUtf8(added.Name);
        if (!FitsArchiveName(name)) return Failed(PackResult::Outcome::NameUnfit, name);
        Entry entry{wrapper + "/" + name, {}, added.Bytes};
        if (!gathered.Names.Claim(entry.Name))
            return Failed(PackResult::Outcome::NameClash, entry.Name);
        gathered.Newest = std::max(gathered.Newest, added.ModifiedSeconds.value_or(0));
        gathered.Entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

// A folder of the skin named as an added file (or the other way round) is one name on
// every file system: that name, if any.
std::optional<std::string> FolderNamedAsFile(const Gathered& gathered) {
    for (const Entry& entry : gathered.Entries) {
        if (!entry.Name.ends_with('/')) continue;
        const std::string file = entry.Name.substr(0, entry.Name.size() - 1);
        if (gathered.Names.Holds(file)) return file;
    }
    return std::nullopt;
}

PackResult Zipped(const std::vector<Entry>& entries, const std::string& wrapper,
                  PackResult result) {
    std::vector<ZipMember> members;
    members.reserve(entries.size());
    for (const Entry& entry : entries) {
        members.push_back({entry.Name, entry.Cp932Name, entry.Bytes});
        result.Members.push_back(entry.Name);
    }
    std::optional<std::string> bytes = WriteZip(members, result.Timestamp);
    if (!bytes) return Failed(PackResult::Outcome::TooLarge, wrapper);
    result.Bytes = std::move(*bytes);
    return result;
}

}  // namespace

PackResult PackSkin(const SkinSession& session, const PackOptions& options) {
    // A skin from an archive is named by its own folder there, not by the archive file.
    const std::string named =
        session.Archive() ? session.Archive()->SkinName() : session.SkinFolderName();
    const std::string wrapper = AsUtf8(options.Wrapper.empty() ? named : options.Wrapper);
    if (!FitsArchiveName(wrapper)) return Failed(PackResult::Outcome::NameUnfit, wrapper);

    PackResult result;
    Gathered gathered;
    if (!GatherRead(session, wrapper, gathered, result)) return result;
    if (gathered.Entries.empty())
        return Failed(PackResult::Outcome::NothingLoaded, session.Model().SkinDir);
    if (std::optional<PackResult> failed = GatherAdded(options, wrapper, gathered)) return *failed;
    AddFolders(gathered.Entries);
    if (const std::optional<std::string> file = FolderNamedAsFile(gathered))
        return Failed(PackResult::Outcome::NameClash, *file);
    std::sort(gathered.Entries.begin(), gathered.Entries.end(),
              [](const Entry& a, const Entry& b) { return a.Name < b.Name; });

    result.Timestamp = options.Timestamp.value_or(gathered.Newest);
    return Zipped(gathered.Entries, wrapper, std::move(result));
}

PackProblemText DescribePackProblem(const PackResult& result, const Messages& texts) {
    using Outcome = PackResult::Outcome;
    switch (result.Result) {
        case Outcome::Packed:
            return {};
        case Outcome::NothingLoaded:
            return {texts[MoreText::PackNothingRead], result.Detail};
        case Outcome::NameUnfit:
            return {texts[MoreText::PackNameUnfit], result.Detail};
        case Outcome::NameClash:
            return {texts[MoreText::PackNameClash], result.Detail};
        case Outcome::Unreadable:
            return {texts[MoreText::PackUnreadable], result.Detail + " (" + result.Why + ")"};
        case Outcome::TooLarge:
            return {texts[MoreText::PackTooLarge], result.Detail};
    }
    return {};
}

std::size_t PackedFileCount(const PackResult& result) {
    return static_cast<std::size_t>(
        std::count_if(result.Members.begin(), result.Members.end(),
                      [](const std::string& name) { return !name.ends_with('/'); }));
}

}  // namespace quillon
