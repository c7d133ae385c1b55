#pragma once
// One finding of a skin's file check.
#include <string>

#include "definition/Model.h"
#include "skin/LoadFailure.h"

namespace quillon {

struct Finding {
    enum class Kind {
        Unreadable,  // a declared picture with a declared size could not be opened or decoded
        Depth,       // colours other than 8 or 24 bits
        Size,        // another size than the definitions declare
        Stray        // a Thumbs.db in the skin folder or its basic_interface folder
    };
    Kind Problem = Kind::Unreadable;
    // The declared file (name in CP932, expected size); empty for a stray file.
    FileNameSize File;
    // The picture as it loaded: colour depth and size.
    int Bpp = 0;
    int Width = 0;
    int Height = 0;
    // A stray file: where it was found.
    std::string Path;
    // An unreadable picture: why it could not be read.
    LoadFailure Reason = LoadFailure::Missing;
};

// The word the command line uses for a kind.
const char* FindingKindName(Finding::Kind kind);

}  // namespace quillon
