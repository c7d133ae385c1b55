#include "cli/ExportCarry.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/MemoryFiles.h"
#include "platform/Utf8.h"
#include "session/PageLimits.h"

namespace quillon::page_export {

namespace {

namespace fs = std::filesystem;

// The page lists the pictures no line names as the file check does, by name and size alone;
// beyond this many, none (a skin folder can lie among thousands of other pictures).
constexpr std::size_t kMaxUnusedCarried = 1000;

// A name component that is not UTF-8 goes by its CP932 reading, the spelling the loader
// finds such a file by.
std::string PageName(const std::string& relative) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        std::size_t slash = relative.find('/', at);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(at, slash - at);
        out += IsUtf8(part) ? part : Cp932ToUtf8(part);
        if (slash == relative.size()) return out;
        out += '/';
        at = slash + 1;
    }
}

// Notes the spelling of name and of each folder above it under its folded form; false when
// the folded form was met spelled otherwise.
bool Spelled(const std::string& name, std::map<std::string, std::string>& spellings) {
    for (std::size_t end = name.find('/');; end = name.find('/', end + 1)) {
        const std::string prefix = name.substr(0, end);
        const auto [it, fresh] = spellings.try_emplace(AsciiLowered(prefix), prefix);
        if (!fresh && it->second != prefix) return false;
        if (end == std::string::npos) return true;
    }
}

// The size of a file the load read, on disk (read is its stat) or in the memory folder of
// an archived skin; nothing when it is gone or no file.
std::optional<std::uint64_t> RegularFileSize(const std::string& path, struct stat& read) {
    if (InMemoryFolder(path)) {
        const std::optional<MemoryEntry> entry = FindMemoryEntry(path);
        if (!entry || entry->Folder) return std::nullopt;
        return entry->Size;
    }
    if (::stat(path.c_str(), &read) != 0 || !S_ISREG(read.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(read.st_size);
}

// The name under which the page reaches the very file the load used, relative to the skin
// folder; empty when it cannot (outside the folder, or its ".." folded by the text would
// reach another file).
std::string NameInsideSkin(const std::string& skinDir, const std::string& path,
                           const struct stat& read) {
    if (!path.starts_with(skinDir)) return {};
    const std::string relative =
        fs::path(path.substr(skinDir.size())).lexically_normal().generic_string();
    if (relative.empty() || relative == ".." || relative.starts_with("../")) return {};
    // The page's file system folds ".." by the text; the name must reach the same file. A
    // memory folder holds no links: the name as folded is the file.
    struct stat same {};
    if (skinDir + relative != path && !InMemoryFolder(path) &&
        (::stat((skinDir + relative).c_str(), &same) != 0 || same.st_dev != read.st_dev ||
         same.st_ino != read.st_ino)) {
        return {};
    }
    return relative;
}

// Why the page cannot hold a file under its name, beside the names it already holds;
// nothing when it can.
std::optional<MoreText> Unfit(const std::string& name, const std::set<std::string>& names,
                              std::map<std::string, std::string>& spellings) {
    // The page's lookup, like the desktop's, finds a name in any case of its letters:
    // two spellings of one name (or of one of its folders) may resolve to either.
    if (std::count(name.begin(), name.end(), '/') >= PageMaxDepth) return MoreText::PageFileTooDeep;
    if (name.find('\\') != std::string::npos) return MoreText::PageFileBackslash;
    if (names.contains(name)) return MoreText::PageFileClash;
    if (!Spelled(name, spellings)) return MoreText::PageFileFoldClash;
    return std::nullopt;
}

// A carried name that is also a folder above another name: the page cannot hold both.
const Carried* FolderClash(const std::vector<Carried>& files, const std::set<std::string>& names) {
    for (const Carried& file : files) {
        for (std::size_t slash = file.Name.find('/'); slash != std::string::npos;
             slash = file.Name.find('/', slash + 1)) {
            if (names.contains(file.Name.substr(0, slash))) return &file;
        }
    }
    return nullptr;
}

}  // namespace

bool CarriedFiles(const SkinSession& session, CarriedSet& out, Said& problem) {
    const std::string& skinDir = session.Model().SkinDir;
    std::vector<UsedFile> usedFiles = session.FilesUsed();
    // The files the scene is drawn from claim their names first.
    std::stable_partition(usedFiles.begin(), usedFiles.end(),
                          [](const UsedFile& used) { return used.ContentRead; });
    const auto unused = static_cast<std::size_t>(std::count_if(
        usedFiles.begin(), usedFiles.end(), [](const UsedFile& used) { return used.Unused; }));
    if (unused > kMaxUnusedCarried) {
        out.LeftOut.push_back(Said{MoreText::WebUnusedLeftOut, {}, {}, unused});
    }
    std::set<std::string> names;
    std::map<std::string, std::string> spellings;
    std::uint64_t total = 0;
    for (const UsedFile& used : usedFiles) {
        if (used.Unused && unused > kMaxUnusedCarried) continue;
        struct stat read {};
        // Gone since the load, or never a file: the page lacks it as the load did.
        const std::optional<std::uint64_t> size = RegularFileSize(used.Path, read);
        if (!size) continue;
        const std::string relative = NameInsideSkin(skinDir, used.Path, read);
        Carried file{relative.empty() ? std::string() : PageName(relative), used.Path, *size,
                     false};
        const std::optional<MoreText> why =
            relative.empty() ? MoreText::PageFileOutside : Unfit(file.Name, names, spellings);
        if (why) {
            // Without a file the scene is drawn from, the page would show another scene.
            if (used.ContentRead) {
                problem = Said{*why, session.ShownPath(used.Path), MoreText::WebNothingWritten};
                return false;
            }
            out.LeftOut.push_back(
                Said{*why, session.ShownPath(used.Path), MoreText::WebFileLeftOut});
            continue;
        }
        file.Bytes = used.ContentRead && file.Size <= PageMaxFileBytes;
        names.insert(file.Name);
        if (file.Bytes && (total += file.Size) > PageMaxSkinBytes) {
            problem = Said{MoreText::SkinTooLargeForPage, {}, MoreText::WebNothingWritten};
            return false;
        }
        out.Files.push_back(std::move(file));
    }
    if (out.Files.size() > PageMaxFiles) {
        problem = Said{MoreText::WebTooManyFiles, {}, {}};
        return false;
    }
    if (const Carried* clash = FolderClash(out.Files, names)) {
        problem = Said{MoreText::PageFileClash, clash->Source, MoreText::WebNothingWritten};
        return false;
    }
    std::sort(out.Files.begin(), out.Files.end(),
              [](const Carried& a, const Carried& b) { return a.Name < b.Name; });
    return true;
}

}  // namespace quillon::page_export
