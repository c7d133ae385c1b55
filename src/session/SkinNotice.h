#pragma once
// What the line under the scene says about the skin, kept as facts so that it can be said
// again in another language; and which problem of a skin is said after a reload.
#include <cstddef>
#include <string>

#include "session/Finding.h"

namespace quillon {

class SkinSession;

// Why a drop was not taken.
enum class DropRefusal { None, Several, NotASkin };

struct SkinNotice {
    enum class Kind {
        None,
        DefinitionsUnreadable,  // Detail: why
        BrokenLine,             // Line, Detail: the line as read
        NoColorChip,
        WindowsTooLarge,    // Line: the window's line
        PictureUnreadable,  // First: the picture a reload could not read (Detail: its path)
        Undrawable,         // Line: the part's line
        Findings,           // Count, and the first finding
        FolderGone,         // Detail: the skin folder
        FolderUnreadable,   // Detail: the skin folder
        WatchesRanOut,
        DropRefused,       // Refused, Detail: the first thing dropped
        PictureNotOpened,  // Detail: the picture no program of the desktop opened
        EmptySet,          // Line: the set's index; a set of the user's that places no window
        NoDifferences,     // the skin compared with shows the same
        Packed             // Count files packed into the archive Detail
    };
    Kind What = Kind::None;
    int Line = 0;
    std::string Detail;
    std::size_t Count = 0;
    Finding First;
    DropRefusal Refused = DropRefusal::None;
};

// What is wrong with the session's skin as its files stand now, as the command line's
// check would say it first: the skin folder, the definition file (read again: a reload
// may have kept older definitions), the colour chip, a part that cannot be drawn, then the
// findings of the last load. None when nothing is.
SkinNotice StandingProblem(const SkinSession& session);

}  // namespace quillon
