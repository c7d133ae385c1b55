#include "session/FolderLoad.h"

#include "platform/Errors.h"
#include "session/SkinSession.h"

namespace quillon {

FolderLoadProblem LoadSkinFolder(SkinSession& session, const std::string& folder) {
    FolderLoadProblem problem;
    using Kind = FolderLoadProblem::Kind;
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

FolderLoadProblem LoadSessionFolder(SkinSession& session) {
    using Kind = FolderLoadProblem::Kind;
    FolderLoadProblem problem;
    LoadResult result;
    try {
        result = session.Load();
    } catch (const FileReadError& e) {
        problem.What = Kind::DefinitionsUnreadable;
        problem.Why = e.what();
        return problem;
    }
    problem.DefinitionsRead = result.DefinitionsRead;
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
            return {texts[MoreText::DefinitionsUnreadable], definitions + " (" + problem.Why + ")"};
        case Kind::DefinitionError:
            return {DefinitionErrorMessage(problem.Definitions, texts), {}};
        case Kind::NoColorChip:
            return {texts[Message::LoadFailed], {}};
    }
    return {};
}

}  // namespace quillon
