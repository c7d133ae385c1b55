/*
 * Runs the scene, picture and definition line comparisons one after another on a single SkinDiff,
 * each adding its own findings, and turns the enum values of the result into words. The words are
 * string literals, so callers may keep the pointers and need not free them.
 */
#include "diff/SkinDiff.h"

namespace quillon {

SkinDiff CompareSkins(SkinSession& oldSide, const std::vector<AnsiString>& oldLines,
                      SkinSession& newSide, const std::vector<AnsiString>& newLines) {
    SkinDiff diff;
    CompareScenes(oldSide, newSide, diff);
    ComparePictures(oldSide, newSide, diff);
    CompareDefinitionLines(oldSide, oldLines, newSide, newLines, diff);
    return diff;
}

const char* DiffChangeName(DiffChange change) {
    switch (change) {
        case DiffChange::Changed:
            return "changed";
        case DiffChange::Added:
            return "added";
        case DiffChange::Removed:
            return "removed";
        case DiffChange::Moved:
            return "moved";
        case DiffChange::Resized:
            return "resized";
        case DiffChange::Shown:
            return "shown";
        case DiffChange::Hidden:
            return "hidden";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a missing case.
    return "changed";
}

const char* LineKindName(LineDiff::Kind kind) {
    switch (kind) {
        case LineDiff::Kind::Window:
            return "window";
        case LineDiff::Kind::Part:
            return "part";
        case LineDiff::Kind::Parts:
            return "parts";
        case LineDiff::Kind::Folder:
            return "folder";
        case LineDiff::Kind::File:
            return "file";
        case LineDiff::Kind::Chip:
            return "chip";
        case LineDiff::Kind::Menu:
            return "menu";
        case LineDiff::Kind::Other:
            return "other";
    }
    // As in DiffChangeName, only for a value that is no enumerator.
    return "other";
}

}  // namespace quillon
