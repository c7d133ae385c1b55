/*
 * Turns a flat list of file paths into a set of files and a map of folders. The constructor fills
 * both by walking up from each file, and the queries only read them.
 */
#include "platform/NameList.h"

namespace quillon {

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

NameList::NameList(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        files_.insert(file);
        // Each folder above the file holds the next component.
        std::size_t end = file.size();
        // For "/s/a/x.bmp" the rounds record x.bmp in "/s/a", a in "/s" and s in "/". A relative
        // path ends the walk at its first component, which is recorded in no folder.
        while (end > 0) {
            const std::size_t slash = file.rfind('/', end - 1);
            if (slash == std::string::npos) break;
            const std::string name = file.substr(slash + 1, end - slash - 1);
            const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
            auto& names = folders_[folder];
            // Must be read before the insert, after which every folder would look known and the
            // walk would stop too early.
            const bool known = !names.empty();
            if (!name.empty()) names.insert(name);
            // A folder seen before had its own folders above it recorded then.
            if (known || slash == 0) break;
            end = slash;
        }
    }
}

bool NameList::Exists(const std::string& path) {
    const std::string plain = WithoutTrailingSlash(path);
    return files_.contains(plain) || folders_.contains(plain);
}

bool NameList::IsFile(const std::string& path) { return files_.contains(path); }

std::vector<std::string> NameList::Names(const std::string& folder) {
    const auto found = folders_.find(WithoutTrailingSlash(folder));
    if (found == folders_.end()) return {};
    return {found->second.begin(), found->second.end()};
}

}  // namespace quillon
