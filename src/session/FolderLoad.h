#pragma once
// Loading a skin folder whose scene is to be composed whole, and what stops it: the folder
// itself, the definitions or the colour chip. Every front end tells it in the same words.
#include <string>
#include <vector>

#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "platform/AnsiString.h"
#include "session/SkinArchive.h"
#include "session/SkinSession.h"

namespace quillon {

class SkinSession;

struct FolderLoadProblem {
    enum class Kind {
        None,
        FolderMissing,
        NotAFolder,
        FolderUnreadable,
        DefinitionsUnreadable,  // Why: the reader's reason
        DefinitionError,        // see Definitions
        NoColorChip,
        Archive  // see Archive
    };
    Kind What = Kind::None;
    std::string Why;
    DefinitionReadResult Definitions;
    bool DefinitionsRead = false;  // the definitions were read by this load
    ArchiveProblem Archive;
};

// Checks the folder, then loads it into the session. The place may also be a skin archive
// or ARCHIVE::FOLDER, told by the file's content.
FolderLoadProblem LoadSkinFolder(SkinSession& session, const std::string& folder);
// Loads the session's folder as it was set, without looking at the folder first: the window
// loads a folder it was given even when its pictures cannot be read, and follows it.
// An archive is unpacked first (the definitions are read for it to find the skin).
FolderLoadProblem LoadSessionFolder(SkinSession& session);
// Reads a changed skin again in place (SkinSession::ReloadInPlace); an archive is first read
// again into its private folder, and the files whose bytes changed join changed. A failed
// reload of an archive adds to retry the files the next try must look at again.
ReloadResult ReloadSkinInPlace(SkinSession& session, int checkedSet,
                               const std::vector<std::string>* changed,
                               std::vector<std::string>& retry);
// Whether a place names a skin archive (ARCHIVE or ARCHIVE::FOLDER).
bool IsSkinArchivePlace(const std::string& place);

// The reader's message about a problem: its text, and the folder or file it is about
// (UTF-8; empty where the text names its place itself).
struct FolderLoadMessage {
    AnsiString Text;
    std::string Place;
};
FolderLoadMessage DescribeFolderLoadProblem(const FolderLoadProblem& problem, const Messages& texts,
                                            const std::string& folder,
                                            const std::string& definitions);

}  // namespace quillon
