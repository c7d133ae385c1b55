/*
 * Looks for the first thing wrong with a loaded skin and returns it as one notice. The checks run
 * from the outside in: folder, definition file, colour chip, parts, then findings, and the first
 * hit ends the search because the later checks build on the earlier ones. The definition file is
 * read again into local variables, so the session itself stays as it was.
 */
#include "session/SkinNotice.h"

#include <exception>

#include "definition/DefinitionReader.h"
#include "platform/LineList.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

// The definition file's own problem, read afresh into a model of its own.
SkinNotice DefinitionsProblem(const SkinSession& session) {
    SkinNotice notice;
    LineList lines;
    try {
        lines = LoadLineList(session.Paths().Definitions, TextEncoding::Definition);
    } catch (const std::exception& e) {
        notice.What = SkinNotice::Kind::DefinitionsUnreadable;
        notice.Detail = e.what();
        return notice;
    }
    SkinModel model;
    std::vector<ShowMenuEntry> menu;
    DefinitionReadResult read = ReadDefinitionLines(lines, model, menu);
    // The window budget is checked only on a model that read without error. Its answer has the
    // same type, so the one switch below serves both checks.
    if (read.Result == DefinitionReadResult::Outcome::Ok) {
        read = CheckWindowBudget(model, SkinPixelBudget);
    }
    switch (read.Result) {
        case DefinitionReadResult::Outcome::Ok:
            break;
        case DefinitionReadResult::Outcome::LineError:
            notice.What = SkinNotice::Kind::BrokenLine;
            notice.Line = read.LineIndex + 1;
            notice.Detail = read.RawLine;
            break;
        case DefinitionReadResult::Outcome::NoColorChip:
            notice.What = SkinNotice::Kind::NoColorChip;
            break;
        case DefinitionReadResult::Outcome::WindowsTooLarge:
            notice.What = SkinNotice::Kind::WindowsTooLarge;
            notice.Line = read.LineIndex + 1;
            break;
    }
    return notice;
}

}  // namespace

SkinNotice StandingProblem(const SkinSession& session) {
    SkinNotice notice;
    std::string folder = session.Model().SkinDir;
    // "/skins/a/" is checked and shown as "/skins/a", while a lone "/" keeps its only character.
    if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    switch (SkinSession::CheckFolder(folder)) {
        case FolderState::Ok:
            break;
        case FolderState::Missing:
        case FolderState::NotAFolder:
            notice.What = SkinNotice::Kind::FolderGone;
            notice.Detail = folder;
            return notice;
        case FolderState::Unreadable:
            notice.What = SkinNotice::Kind::FolderUnreadable;
            notice.Detail = folder;
            return notice;
    }
    notice = DefinitionsProblem(session);
    if (notice.What != SkinNotice::Kind::None) return notice;
    if (!session.Model().SkinLoaded) {
        // The definitions read, yet the load stopped: the chip names no picture of the skin.
        notice.What = SkinNotice::Kind::NoColorChip;
        return notice;
    }
    // Only the first part is named, though the list may hold more.
    if (const std::vector<DrawError> parts = session.UndrawableParts(); !parts.empty()) {
        notice.What = SkinNotice::Kind::Undrawable;
        notice.Line = parts.front().Line;
        return notice;
    }
    if (const std::vector<Finding>& findings = session.Findings(); !findings.empty()) {
        notice.What = SkinNotice::Kind::Findings;
        notice.Count = findings.size();
        notice.First = findings.front();
    }
    return notice;
}

}  // namespace quillon
