/*
 * Loads a skin from a plain folder or an archive, returns what went wrong as a value, and turns
 * that value into a message. LoadSkinFolder finds out which of the two it has and points the
 * session at it; LoadSessionFolder does the loading for both. For an archive the order matters:
 * definitions, then Sync, then the folder Sync leads to, then the load. ReloadSkinInPlace runs the
 * same Sync before it reloads. The describing functions choose texts by the kind of problem and
 * leave the session alone.
 */
#include "session/FolderLoad.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "session/SkinSession.h"

namespace quillon {

bool IsSkinArchivePlace(const std::string& place) { return SplitSkinPlace(place).Archive; }

FolderLoadProblem LoadSkinFolder(SkinSession& session, const std::string& folder) {
    FolderLoadProblem problem;
    using Kind = FolderLoadProblem::Kind;
    const SkinPlace place = SplitSkinPlace(folder);
    // An archive skips the folder check, which is meant for plain folders; its own troubles are
    // reported by Sync during the load.
    if (place.Archive) {
        session.SetSkinPlace(place);
        return LoadSessionFolder(session);
    }
    // The session is given the folder only after this check passes, so a bad path leaves it
    // pointing at the skin it had.
    switch (SkinSession::CheckFolder(folder)) {
        case FolderState::Ok:
            break;
        case FolderState::Missing:
            problem.What = Kind::FolderMissing;
            return problem;
        case FolderState::NotAFolder:
            problem.What = Kind::NotAFolder;
            return problem;
        case FolderState::Unreadable:
            problem.What = Kind::FolderUnreadable;
            return problem;
    }
    session.SetSkinFolder(folder);
    return LoadSessionFolder(session);
}

ReloadResult ReloadSkinInPlace(SkinSession& session, int checkedSet,
                               const std::vector<std::string>* changed,
                               std::vector<std::string>& retry) {
    SkinArchive* archive = session.Archive();
    // A plain folder needs no syncing; the caller's list goes through as it is and retry is left
    // untouched.
    if (!archive) return session.ReloadInPlace(checkedSet, changed);
    // The archive is read again into its private folder first; the files written afresh
    // are the ones changed.
    std::vector<std::string> synced;
    const ArchiveProblem problem = archive->Sync(session.Model(), !session.SceneOnly(), &synced);
    if (problem.What != ArchiveProblem::Kind::None) {
        ReloadResult result;
        // The archive's failure is reported as a picture failure, with the place as it was given
        // for detail. The session has not been asked to reload by then.
        result.Result = ReloadResult::Outcome::PictureFailed;
        result.Detail = archive->Given();
        return result;
    }
    // Asked for after Sync, since where the skin lies in the archive is settled there.
    session.SetSkinFolder(archive->SkinRoot());
    // A null list is passed on as null. Otherwise the pointer is turned to the local list, which
    // lives until the function returns, so the caller's own list is not changed.
    if (changed) {
        // What an earlier reload could not read is read again with what changed.
        synced.insert(synced.end(), changed->begin(), changed->end());
        changed = &synced;
    }
    ReloadResult result = session.ReloadInPlace(checkedSet, changed);
    // The archive's bytes stay as they are until it changes again: a retry must still know
    // which of its files failed.
    if (result.Result != ReloadResult::Outcome::Reloaded)
        retry.insert(retry.end(), synced.begin(), synced.end());
    return result;
}

// Expects the session to have been given its folder or archive already. Problems come back in the
// result; of the exceptions only FileReadError is caught here, and others pass to the caller.
FolderLoadProblem LoadSessionFolder(SkinSession& session) {
    using Kind = FolderLoadProblem::Kind;
    FolderLoadProblem problem;
    LoadResult result;
    try {
        if (SkinArchive* archive = session.Archive()) {
            // Where the skin is in the archive depends on the pictures the definitions name.
            if (!session.DefinitionsRead()) {
                // Set before the read, so that it stays true even when reading throws.
                problem.DefinitionsRead = true;
                problem.Definitions = session.ReadDefinitionsFile();
                if (problem.Definitions.Result != DefinitionReadResult::Outcome::Ok) {
                    problem.What = Kind::DefinitionError;
                    return problem;
                }
            }
            // Sync takes the model, so it must come after the definitions are read. It may fail
            // for reasons of the archive alone, and then nothing is loaded.
            problem.Archive = archive->Sync(session.Model(), !session.SceneOnly());
            if (problem.Archive.What != ArchiveProblem::Kind::None) {
                problem.What = Kind::Archive;
                return problem;
            }
            session.SetSkinFolder(archive->SkinRoot());
        }
        // Kept inside the try because loading may have to read the definitions file too, as it
        // does for a plain folder not read before.
        result = session.Load();
    } catch (const FileReadError& e) {
        problem.What = Kind::DefinitionsUnreadable;
        problem.Why = e.what();
        return problem;
    }
    // The two are joined because an archive's definitions may have been read above, in which case
    // Load may not report reading them again.
    problem.DefinitionsRead = problem.DefinitionsRead || result.DefinitionsRead;
    switch (result.Result) {
        case LoadResult::Outcome::DefinitionError:
            problem.What = Kind::DefinitionError;
            problem.Definitions = result.Definitions;
            break;
        case LoadResult::Outcome::NoColorChip:
            problem.What = Kind::NoColorChip;
            break;
        case LoadResult::Outcome::Loaded:
            break;
    }
    return problem;
}

namespace {

// Returns the text together with the place it is about. Whatever is filled into a text is turned
// into CP932 first, to match the text around it; the place is passed on as it came.
FolderLoadMessage DescribeArchiveProblem(const ArchiveProblem& problem, const Messages& texts,
                                         const std::string& place) {
    using Kind = ArchiveProblem::Kind;
    switch (problem.What) {
        case Kind::None:
            break;
        case Kind::Missing:
            return {texts[MoreText::FolderMissing], place};
        case Kind::Unreadable: {
            AnsiString text =
                FillPlaceholders(texts[MoreText::ArchiveUnreadable], Utf8ToCp932(problem.Why));
            // The damaged spot is added only when one is known; 0 means there is none to name.
            if (problem.At > 0) {
                text += " " + FillPlaceholders(texts[MoreText::ArchiveDamagedAt],
                                               std::to_string(problem.At));
            }
            return {text, place};
        }
        case Kind::TooManyMembers:
            return {FillPlaceholders(texts[MoreText::ArchiveTooManyMembers],
                                     std::to_string(MaxArchiveMembers)),
                    place};
        case Kind::TooLarge:
            return {texts[MoreText::ArchiveTooLarge], place};
        case Kind::NoSuchFolder:
            return {texts[MoreText::ArchiveNoSuchFolder], place};
        case Kind::SeveralSkins: {
            // The skins are joined by commas, and one with an empty path is shown as "." so that
            // it can be seen: an empty path and "blue" become "., blue".
            std::string list;
            for (const std::string& skin : problem.Skins)
                list += (list.empty() ? "" : ", ") + (skin.empty() ? std::string(".") : skin);
            return {FillPlaceholders(texts[MoreText::ArchiveSeveralSkins], Utf8ToCp932(list)),
                    place};
        }
    }
    return {};
}

}  // namespace

// The folder goes with problems of the place, the definitions file with trouble reading it, and
// nothing with the last two, whose text stands alone. No problem gives an empty message.
FolderLoadMessage DescribeFolderLoadProblem(const FolderLoadProblem& problem, const Messages& texts,
                                            const std::string& folder,
                                            const std::string& definitions) {
    using Kind = FolderLoadProblem::Kind;
    switch (problem.What) {
        case Kind::None:
            break;
        case Kind::FolderMissing:
            return {texts[MoreText::FolderMissing], folder};
        case Kind::NotAFolder:
            return {texts[MoreText::FolderNotAFolder], folder};
        case Kind::FolderUnreadable:
            return {texts[MoreText::FolderUnreadable], folder};
        case Kind::DefinitionsUnreadable:
            // The system's reason follows the file's name in brackets, as in "setting.txt
            // (reason)".
            return {texts[MoreText::DefinitionsUnreadable], definitions + " (" + problem.Why + ")"};
        case Kind::DefinitionError:
            return {DefinitionErrorMessage(problem.Definitions, texts), {}};
        case Kind::NoColorChip:
            return {texts[Message::LoadFailed], {}};
        case Kind::Archive:
            return DescribeArchiveProblem(problem.Archive, texts, folder);
    }
    return {};
}

}  // namespace quillon
