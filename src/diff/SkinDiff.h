#pragma once
// What changed between two versions of a skin: the windows whose scene pixels changed, the
// pictures that changed, appeared or disappeared, and the definition lines that did, each
// told by what it declares. Both sides are sessions composed the same way (same scene size,
// layout set, mascot and backdrop), so that every difference comes from the skin.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Bitmap.h"

namespace quillon {

class SkinSession;
struct SkinModel;

enum class DiffChange { Changed, Added, Removed, Moved, Resized, Shown, Hidden };

// The word the reports use for a change.
const char* DiffChangeName(DiffChange change);

// A window whose pixels on the scene changed. A window that moved, was resized, shown or
// hidden takes the pixels it left and the pixels it covers now; what it uncovers behind it
// is no change of the windows there.
struct WindowDiff {
    std::string Name;  // UTF-8
    DiffChange What = DiffChange::Changed;
    std::int64_t Pixels = 0;
    Rect Box;         // the changed pixels' bounds on the scene
    int OldLine = 0;  // the window's definition line on each side; 0 where it has none
    int NewLine = 0;
};

struct PictureDiff {
    std::string File;  // UTF-8, relative to its skin folder
    DiffChange What = DiffChange::Changed;
    // Pixels that differ (for pictures of different sizes, over the larger width and
    // height); for an added or removed picture all of its pixels. -1 where a picture file
    // cannot be decoded.
    std::int64_t Pixels = 0;
    // Declared by a file line, or a file in a picture folder that no line names.
    bool Used = true;
    // The file line that declares it, or for an unused file the folder line, on each side.
    int OldLine = 0;
    int NewLine = 0;
};

struct LineDiff {
    DiffChange What = DiffChange::Changed;
    int OldLine = 0;  // from 1; 0 on the side without the line
    int NewLine = 0;
    AnsiString OldText, NewText;
    // What the line declares.
    enum class Kind { Window, Part, Parts, Folder, File, Chip, Menu, Other };
    Kind Declares = Kind::Other;
    std::string Window;   // UTF-8; a window line, a part line or a parts heading
    int Part = -1;        // a part line: the part's index in its window
    std::string Picture;  // a file line: the name as declared (UTF-8)
};

const char* LineKindName(LineDiff::Kind kind);

struct SkinDiff {
    int Width = 0, Height = 0;
    std::int64_t ScenePixels = 0;
    Rect SceneBox;
    std::vector<WindowDiff> Windows;
    std::vector<PictureDiff> Pictures;
    std::vector<LineDiff> Lines;

    bool Same() const {
        return ScenePixels == 0 && Windows.empty() && Pictures.empty() && Lines.empty();
    }
};

// Compares two composed sessions of equal scene size; the lines are each side's definition
// file as read. Settles the sessions' scene tags, and so takes them non-const.
SkinDiff CompareSkins(SkinSession& oldSide, const std::vector<AnsiString>& oldLines,
                      SkinSession& newSide, const std::vector<AnsiString>& newLines);

// The parts of the comparison, each on its own.
void CompareScenes(SkinSession& oldSide, SkinSession& newSide, SkinDiff& diff);
void ComparePictures(const SkinSession& oldSide, const SkinSession& newSide, SkinDiff& diff);
void CompareDefinitionLines(const SkinSession& oldSide, const std::vector<AnsiString>& oldLines,
                            const SkinSession& newSide, const std::vector<AnsiString>& newLines,
                            SkinDiff& diff);
// The same for two definition files as read into their models.
void CompareDefinitionLines(const SkinModel& oldModel, const std::vector<AnsiString>& oldLines,
                            const SkinModel& newModel, const std::vector<AnsiString>& newLines,
                            SkinDiff& diff);

// Scene pixels that differ (in their colour; the fourth byte is not part of it).
inline bool PixelsDiffer(Pixel a, Pixel b) { return ((a ^ b) & 0xFFFFFF) != 0; }

}  // namespace quillon
