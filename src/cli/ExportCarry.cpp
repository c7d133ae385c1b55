#include "cli/ExportCarry.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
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
        auto refuse = [&](MoreText why) {
            if (used.ContentRead) {
                problem = Said{why, used.Path, MoreText::WebNothingWritten};
                return false;
            }
            out.LeftOut.push_back(Said{why, used.Path, MoreText::WebFileLeftOut});
            return true;
        };
        struct stat read {};
        // Gone since the load, or never a file: the page lacks it as the load did.
        if (::stat(used.Path.c_str(), &read) != 0 || !S_ISREG(read.st_mode)) continue;
        std::string relative;
        if (used.Path.starts_with(skinDir)) {
            relative =
                fs::path(used.Path.substr(skinDir.size())).lexically_normal().generic_string();
        }
        // The page's file system folds ".." by the text; the name must reach the same file.
        struct stat same {};
        if (relative.empty() || relative == ".." || relative.starts_with("../") ||
            (skinDir + relative != used.Path &&
             (::stat((skinDir + relative).c_str(), &same) != 0 || same.st_dev != read.st_dev ||
              same.st_ino != read.st_ino))) {
            if (!refuse(MoreText::PageFileOutside)) return false;
            continue;
        }
        Carried file{PageName(relative), used.Path, static_cast<std::uint64_t>(read.st_size),
                     false};
        file.Bytes = used.ContentRead && file.Size <= PageMaxFileBytes;
        // The page's lookup, like the desktop's, finds a name in any case of its letters:
        // two spellings of one name (or of one of its folders) may resolve to either.
        const std::optional<MoreText> unfit =
            std::count(file.Name.begin(), file.Name.end(), '/') >= PageMaxDepth
                ? MoreText::PageFileTooDeep
            : file.Name.find('\\') != std::string::npos ? MoreText::PageFileBackslash
            : names.contains(file.Name)                 ? MoreText::PageFileClash
            : !Spelled(file.Name, spellings)            ? MoreText::PageFileFoldClash
                                                        : std::optional<MoreText>();
        if (unfit) {
            if (!refuse(*unfit)) return false;
            continue;
        }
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
    // A name that is also a folder above another name: the page cannot hold both.
    for (const Carried& file : out.Files) {
        for (std::size_t slash = file.Name.find('/'); slash != std::string::npos;
             slash = file.Name.find('/', slash + 1)) {
            if (names.contains(file.Name.substr(0, slash))) {
                problem = Said{MoreText::PageFileClash, file.Source, MoreText::WebNothingWritten};
                return false;
            }
        }
    }
    std::sort(out.Files.begin(), out.Files.end(),
              [](const Carried& a, const Carried& b) { return a.Name < b.Name; });
    return true;
}

}  // namespace quillon::page_export
