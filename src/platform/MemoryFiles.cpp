/*
 * Keeps files in one process-wide store, a map sorted by full path, and answers lookups and
 * listings from it. A root is registered first; files are then put under it, and go one by one or
 * together with the root. Folders below a root have no record of their own: they exist while some
 * file's path runs through them. Functions take the store's one lock before they touch it, and the
 * helpers given a Store expect it held.
 */
#include "platform/MemoryFiles.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace quillon {

namespace {

struct File {
    std::shared_ptr<const std::string> Bytes;
    std::uint64_t Size = 0;
    std::uint64_t Version = 0;
    std::int64_t Modified = 0;
};

// Sessions of a window may load on other threads than the one that placed the files.
struct Store {
    std::mutex Lock;
    std::set<std::string, std::less<>> Roots;
    std::map<std::string, File, std::less<>> Files;
    std::uint64_t Made = 0;
    // Counts over the whole store and never goes back, so a file removed and put again at the same
    // path gets a new Version.
    std::uint64_t Versions = 0;
};

Store& TheStore() {
    static Store* store = new Store;  // never destroyed: a file may be read at exit
    return *store;
}

// The root a path lies under, or "".
std::string_view RootOf(const Store& store, std::string_view path) {
    const std::size_t end = path.find('/', 1);
    // Without a second "/" end is npos and the whole path is tried: "/r" and "/r/a/b.bmp" both
    // give "/r". The view returned points into path, not into the store.
    const std::string_view root = path.substr(0, end);
    return store.Roots.contains(root) ? root : std::string_view();
}

// Whether some file lies below folder (given without a trailing "/").
bool HoldsFiles(const Store& store, std::string_view folder) {
    // The "/" keeps "/r/ab.bmp" from counting as a file of "/r/a". If the first key at or after
    // the prefix does not start with it, no key does.
    const std::string prefix = std::string(folder) + "/";
    const auto it = store.Files.lower_bound(prefix);
    return it != store.Files.end() && it->first.starts_with(prefix);
}

std::string_view WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

std::string MakeMemoryFolder() {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    // A name under "/" that only the superuser could make, and that says what it is.
    std::string root =
        "/.quillon-skin-" + std::to_string(::getpid()) + "-" + std::to_string(++store.Made);
    store.Roots.insert(root);
    return root;
}

void RemoveMemoryFolder(const std::string& folder) {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    const std::string prefix = folder + "/";
    auto it = store.Files.lower_bound(prefix);
    while (it != store.Files.end() && it->first.starts_with(prefix)) it = store.Files.erase(it);
    store.Roots.erase(folder);
}

bool InMemoryFolder(std::string_view path) {
    // Ordinary paths are answered here without waiting for the lock.
    if (!path.starts_with("/.quillon-skin-")) return false;
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    return !RootOf(store, path).empty();
}

void PutMemoryFile(const std::string& path, std::string bytes, std::uint64_t size,
                   std::int64_t modified) {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    // A path under no registered root is dropped silently, also when its folder has been removed
    // in the meantime.
    if (RootOf(store, path).empty()) return;
    File& file = store.Files[path];
    if (size < bytes.size()) size = bytes.size();
    // A new string takes the old one's place, so an entry handed out earlier keeps the bytes it
    // had.
    file.Bytes = std::make_shared<const std::string>(std::move(bytes));
    file.Size = size;
    file.Version = ++store.Versions;
    file.Modified = modified;
}

void RemoveMemoryFile(const std::string& path) {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    const auto it = store.Files.find(path);
    if (it != store.Files.end()) store.Files.erase(it);
}

std::optional<MemoryEntry> FindMemoryEntry(std::string_view path) {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    path = WithoutTrailingSlash(path);
    const std::string_view root = RootOf(store, path);
    if (root.empty()) return std::nullopt;
    if (const auto it = store.Files.find(path); it != store.Files.end())
        return MemoryEntry{false, it->second.Size, it->second.Version, it->second.Modified,
                           it->second.Bytes};
    // The root counts as a folder even while it is empty; a folder below it needs a file.
    if (path == root || HoldsFiles(store, path)) return MemoryEntry{true, 0, 0, 0, nullptr};
    return std::nullopt;
}

std::vector<std::string> MemoryFolderNames(std::string_view folder) {
    Store& store = TheStore();
    std::lock_guard guard(store.Lock);
    folder = WithoutTrailingSlash(folder);
    std::vector<std::string> names;
    if (RootOf(store, folder).empty()) return names;
    const std::string prefix = std::string(folder) + "/";
    for (auto it = store.Files.lower_bound(prefix);
         it != store.Files.end() && it->first.starts_with(prefix); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        std::string name(rest.substr(0, rest.find('/')));
        if (names.empty() || names.back() != name) names.push_back(std::move(name));
    }
    // A name's files come together in path order, but not in name order ("a.bmp" sorts
    // before "a/x", "a0" after it): sorted here.
    std::sort(names.begin(), names.end());
    // A file "a" and a folder "a" can have "a.bmp" between them in path order, where the check
    // against the last name misses the repeat.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace quillon
