#pragma once
// The files of a loaded skin that its browser page gets, named as the page reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/ExportSaid.h"
#include "session/SkinSession.h"

namespace quillon::page_export {

// A file the page gets: its name there (relative to the skin folder), the file the load
// used, and whether its bytes go along or only its size (a picture the core refuses by its
// size, a file whose presence alone the load looked at).
struct Carried {
    std::string Name;
    std::string Source;
    std::uint64_t Size = 0;
    bool Bytes = false;
};

// The files the page gets, and the notes of those it cannot get that the scene does not
// need.
struct CarriedSet {
    std::vector<Carried> Files;
    std::vector<Said> LeftOut;
};

// The files of the loaded skin that the page needs, each under the name that the page's load
// resolves the same way: only what the load used, through a linked folder as the load
// followed it. A file the scene is drawn from under a name the page reads otherwise makes a
// skin the page cannot open (false, with the problem); a file whose presence alone the load
// looked at is left out, and said.
bool CarriedFiles(const SkinSession& session, CarriedSet& out, Said& problem);

}  // namespace quillon::page_export
