#pragma once
// Which files of a skin folder a load opens, told before the load: a front end that has to
// fetch every file it gives the core (the page) fetches only these.
#include <string>
#include <vector>

#include "definition/SkinModel.h"

namespace quillon {

class CaseInsensitiveLookup;

// The two places a stray Thumbs.db is looked for, in that order.
std::vector<std::string> StrayFilePaths(const SkinModel& model);

struct LoadReads {
    // Files whose bytes the load reads: each declared picture's file as the lookup finds it.
    std::vector<std::string> Read;
    // Files whose being there alone counts: a declared name holding "\\" as it stands, and
    // a stray Thumbs.db.
    std::vector<std::string> Looked;
};

// The files of a load of model's skin folder that lookup finds, each once. The definitions
// must have been read; SkinDir and ExeDir set.
LoadReads FilesALoadReads(const SkinModel& model, CaseInsensitiveLookup& lookup);

}  // namespace quillon
