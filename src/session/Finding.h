#pragma once
// One finding of a skin's file check.
#include <string>
#include <vector>

#include "definition/Model.h"
#include "skin/LoadFailure.h"

namespace quillon {

struct Finding {
    enum class Kind {
        Unreadable,  // a declared picture with a declared size could not be opened or decoded
        Depth,       // colours other than 8 or 24 bits
        Size,        // another size than the definitions declare
        Stray,       // a Thumbs.db in the skin folder or its basic_interface folder
        Damaged,     // a declared picture that decodes only in part
        Unused,      // a picture in a folder the skin reads from that no definition names
        Clipped,     // a part whose picture reaches outside its window bitmap
        ShortLine,   // a window line with its size alone, whose window no default set shows
        // Files an author should not hand out with the skin (Path says where):
        DesignSource,  // a picture editor's own file (.psd, .xcf, .kra, .ase)
        SystemFile,    // what a file manager leaves: Thumbs.db, desktop.ini, .DS_Store, __MACOSX/
        HiddenFile,    // a file or folder whose name starts with "."
        BackupFile,    // an editor's back-up ("~" or ".bak" at the end)
        // An entry of the check's configuration that the check does not know (Path: the
        // configuration file; Line: its line there; Entry: the line as written).
        Configuration,
        // What a newer version of the definitions changes for this skin (Entry: its facts;
        // Line: the newer line, OldLine: the older one; 0 on the side without one).
        DefinitionChange,
        UnsafeMember  // an archive's member that is never followed or opened
    };
    Kind Problem = Kind::Unreadable;
    // The declared file (name in CP932, expected size); empty for a stray file; an unsafe
    // member's own name.
    FileNameSize File;
    // The picture as it loaded: colour depth and size.
    int Bpp = 0;
    int Width = 0;
    int Height = 0;
    // A stray, unused or unshippable file: where it was found (a folder ends with '/').
    std::string Path;
    // Path as the user sees it, where that differs (a member of an archive as
    // ARCHIVE:MEMBER); an unsafe member's, which has no Path. Empty: Path as it is.
    std::string Shown;
    // An unsafe member: what makes it so, as the command line names it ("climbs-out").
    std::string Risk;
    // An unreadable picture: why it could not be read.
    LoadFailure Reason = LoadFailure::Missing;
    // The definition line (from 1) that declares the file, the part or, for an unused
    // file, the folder; 0 for none.
    int Line = 0;
    // A clipped part: its window, and how many pixels of its picture lie beyond each edge.
    // A short window line: its window.
    AnsiString Window;
    int ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;
    // A short window line: the fields it leaves out, as the command line names them.
    std::vector<std::string> Missing;
    // A configuration entry the check does not know, as written (UTF-8); a definition
    // change's facts.
    std::string Entry;
    int OldLine = 0;
};

// The word the command line uses for a kind.
const char* FindingKindName(Finding::Kind kind);

// Every kind, in the order of Finding::Kind.
const std::vector<Finding::Kind>& FindingKinds();

// A file an author should not hand out with the skin.
bool IsShippingKind(Finding::Kind kind);
// The path a finding names, as the user sees it.
const std::string& FindingShownPath(const Finding& finding);

// The file a finding is about, as the command line names it (UTF-8).
std::string FindingFileName(const Finding& finding);

// The definition line a finding names, as "file:line"; empty when it names none. A
// configuration entry names its line in the configuration file instead.
std::string FindingPlace(const Finding& finding, const std::string& definitionsName);

// The same facts as JSON members, each written as ', "key": value'.
std::string FindingJsonMembers(const Finding& finding);

// What the finding found, as "key=value" pairs joined by blanks (UTF-8), without its line.
std::string FindingFacts(const Finding& finding);

// The file name the check looks for in the skin folder, for its configuration.
inline constexpr const char* CheckConfigName = "quillon-check.ini";

}  // namespace quillon
