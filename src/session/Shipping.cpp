/*
 * Judges the entries of a skin folder by name and reports those that should not ship, without
 * opening a file. ShippingFindings starts a Walk, whose Folder method lists one level from memory
 * or from disk and hands it to Look. Look asks ShippingFaultOf about each path and calls Folder
 * again for subfolders. The entry count and the set of culprits are shared by the whole walk, so
 * the limit covers the tree and a culprit is reported once.
 */
#include "session/Shipping.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "platform/AsciiCase.h"
#include "platform/MemoryFiles.h"

namespace quillon {

namespace {

// Only the name is lowered, so the ending must be given in lower case.
bool EndsWithFolded(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           AsciiLowered(name.substr(name.size() - ending.size())) == ending;
}

// The check's own configuration is part of the project, not of what ships.
constexpr std::string_view kCheckConfiguration = "quillon-check.ini";

// Takes a single path component. The order of the tests decides the kind: .DS_Store is a system
// file though it starts with a dot, while a file named just ".psd" counts as hidden, not as a
// design source.
std::optional<Finding::Kind> NameFault(std::string_view name, bool folder) {
    const std::string lowered = AsciiLowered(name);
    if (folder) {
        if (lowered == "__macosx") return Finding::Kind::SystemFile;
        if (name.starts_with('.')) return Finding::Kind::HiddenFile;
        return std::nullopt;
    }
    if (lowered == "thumbs.db" || lowered == "desktop.ini" || lowered == ".ds_store") {
        return Finding::Kind::SystemFile;
    }
    if (name.starts_with('.')) return Finding::Kind::HiddenFile;
    for (const std::string_view ending : {".psd", ".xcf", ".kra", ".ase"}) {
        if (EndsWithFolded(name, ending)) return Finding::Kind::DesignSource;
    }
    if (name.ends_with('~') || EndsWithFolded(name, ".bak")) return Finding::Kind::BackupFile;
    return std::nullopt;
}

// The skin folder itself is depth 0, so folders down to depth 32 are listed.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxEntries = 100000;

struct Walk {
    std::string Root;
    std::set<std::string> Culprits;
    std::vector<Finding> Found;
    std::size_t Entries = 0;

    void Add(const ShippingFault& fault) {
        if (!Culprits.insert(fault.Culprit).second) return;
        Finding finding;
        finding.Problem = fault.Problem;
        finding.Path = Root + fault.Culprit;
        Found.push_back(std::move(finding));
    }

    // Root and relative are each empty or end with a slash, so a name can be appended directly. A
    // folder that cannot be opened adds no findings.
    void Folder(const std::string& relative, int depth) {
        if (depth > kMaxDepth) return;
        std::vector<std::pair<std::string, bool>> entries;
        if (InMemoryFolder(Root + relative)) {
            for (std::string& name : MemoryFolderNames(Root + relative)) {
                if (++Entries > kMaxEntries) break;
                const std::optional<MemoryEntry> entry = FindMemoryEntry(Root + relative + name);
                if (entry) entries.emplace_back(std::move(name), entry->Folder);
            }
            Look(relative, entries, depth);
            return;
        }
        DIR* dir = ::opendir((Root + relative).c_str());
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            // Entries gathered before the limit are still judged. The count is not reset, so each
            // later folder stops at its first entry.
            if (++Entries > kMaxEntries) break;
            // The listing tells the type on most file systems; a file system that does not
            // is asked for it. Links are neither folders nor files here.
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::lstat((Root + relative + name).c_str(), &st) != 0) continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                entries.emplace_back(name, true);
            } else if (type == DT_REG) {
                entries.emplace_back(name, false);
            }
        }
        ::closedir(dir);
        // The directory is closed before the descent, so nested folders do not hold a handle each.
        Look(relative, entries, depth);
    }

    // The faults of a folder's entries (name, whether a folder), and those of its folders.
    void Look(const std::string& relative, std::vector<std::pair<std::string, bool>>& entries,
              int depth) {
        // readdir promises no order; sorting keeps the findings in a steady one.
        std::sort(entries.begin(), entries.end());
        for (const auto& [name, folder] : entries) {
            const std::string path = relative + name + (folder ? "/" : "");
            if (std::optional<ShippingFault> fault = ShippingFaultOf(path)) {
                Add(*fault);
                // Everything under a faulty folder is the same finding.
                if (folder && fault->Culprit == path) continue;
            }
            if (folder) Folder(path, depth + 1);
        }
    }
};

}  // namespace

// Reports the outermost fault: "art/.git/config" passes "art", stops at ".git" and gives the
// culprit "art/.git/". A trailing slash marks the last component as a folder.
std::optional<ShippingFault> ShippingFaultOf(std::string_view path) {
    if (path.starts_with('/')) path.remove_prefix(1);
    const std::string lowered = AsciiLowered(path);
    if (lowered == "thumbs.db" || lowered == "basic_interface/thumbs.db") return std::nullopt;
    if (path == kCheckConfiguration) return std::nullopt;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = path.find('/', start);
        const bool folder = slash != std::string_view::npos;
        const std::size_t end = folder ? slash : path.size();
        const std::string_view name = path.substr(start, end - start);
        if (!name.empty()) {
            if (const std::optional<Finding::Kind> kind = NameFault(name, folder)) {
                return ShippingFault{*kind, std::string(path.substr(0, folder ? end + 1 : end))};
            }
        }
        // Without a further slash, end is the path's size, so this step ends the loop.
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<Finding> ShippingFindings(const std::string& skinFolder) {
    Walk walk;
    walk.Root = skinFolder;
    // An empty folder stays empty, since a slash would turn it into the file system's root.
    if (!walk.Root.empty() && walk.Root.back() != '/') walk.Root += '/';
    walk.Folder("", 0);
    // A member of a local is not moved implicitly; without the move the list would be copied.
    return std::move(walk.Found);
}

}  // namespace quillon
