/*
 * Predicts a load's files by running the declared pictures' paths through the lookup, and supplies
 * the stray-file places that the session's own folder check walks too.
 */
#include "session/LoadReads.h"

#include <set>

#include "platform/Paths.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

std::vector<std::string> StrayFilePaths(const SkinModel& model) {
    return {model.SkinDir + "Thumbs.db", model.SkinBasicDir + "Thumbs.db"};
}

LoadReads FilesALoadReads(const SkinModel& model, CaseInsensitiveLookup& lookup) {
    LoadReads reads;
    // Shared by both lists and keyed by the resolved path, so pictures must go in first: a file
    // already in Read is not listed again in Looked.
    std::set<std::string> seen;
    const auto add = [&](std::vector<std::string>& to, const std::string& path) {
        if (path.empty() || !lookup.IsFile(path)) return;
        const std::string found = lookup.Resolve(path);
        if (seen.insert(found).second) to.push_back(found);
    };
    for (const DeclaredPath& declared : DeclaredPaths(model)) {
        add(reads.Read, PictureFilePath(declared.Path));
    }
    for (const DeclaredPath& declared : DeclaredPaths(model)) {
        add(reads.Looked, LiteralNamePath(declared));
    }
    for (const std::string& stray : StrayFilePaths(model)) add(reads.Looked, stray);
    return reads;
}

}  // namespace quillon
