#pragma once
// A folder known only by the paths of its files, for a lookup (CaseInsensitiveLookup) to
// look at before any file is read: the page has the names of a folder the user picked long
// before it has their bytes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace quillon {

class NameList : public NameSource {
public:
    // files: full paths, "/" between components; the folders above them are there too.
    explicit NameList(const std::vector<std::string>& files);

    bool Exists(const std::string& path) override;
    bool IsFile(const std::string& path) override;
    std::vector<std::string> Names(const std::string& folder) override;

private:
    std::set<std::string> files_;
    // Folder (without a trailing "/", "/" for the root) -> the names directly in it.
    std::map<std::string, std::set<std::string>> folders_;
};

}  // namespace quillon
