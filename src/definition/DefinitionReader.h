#pragma once
// Reads the lines of setting.txt into the definition model.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "definition/SkinModel.h"
#include "platform/AnsiString.h"
#include "platform/LineList.h"

namespace quillon {

// One item of the View menu as the definition lays it out.
struct ShowMenuEntry {
    enum class Kind { Separator, Window };
    // Column break before the item: none, new column, new column with a vertical bar.
    enum class Break { None, Column, ColumnWithBar };
    Kind ItemKind = Kind::Window;
    Break ItemBreak = Break::None;
    AnsiString Caption;  // the window's name; "-" for a separator
    bool Checked = false;
    int Tag = 0;  // the window index
    friend bool operator==(const ShowMenuEntry&, const ShowMenuEntry&) = default;
};

struct DefinitionReadResult {
    enum class Outcome { Ok, LineError, NoColorChip, WindowsTooLarge };
    Outcome Result = Outcome::Ok;
    int LineIndex = -1;  // from 0, for a line error and the window past the budget
    AnsiString RawLine;  // the line as read, for a line error
    // WindowsTooLarge: the window's name and size, the pixels of the windows up to it and
    // the budget they passed.
    AnsiString WindowName;
    int Width = 0, Height = 0;
    std::uint64_t Pixels = 0, Budget = 0;
};

// Largest window side a definition may declare; a larger one is a broken line.
constexpr int MaxWindowSide = 16384;

// Clears and fills WindowList, FolderList, FileLists, StrFonts, ColorChipIndex and layout
// sets 9 and 10, and lists the View menu's items in menu. Reading stops at the first broken
// line; what the lines before it gave stays. ColorChipIndex is -1 unless the result is Ok.
// Window bitmaps, stacking order and the user's layout sets are not touched.
DefinitionReadResult ReadDefinitionLines(const std::vector<AnsiString>& lines, SkinModel& model,
                                         std::vector<ShowMenuEntry>& menu);
DefinitionReadResult ReadDefinitionLines(const LineList& lines, SkinModel& model,
                                         std::vector<ShowMenuEntry>& menu);

// The window caption the definition file at path gives: its first line without its first
// two characters; empty for a file without lines; nothing when there is no such file.
// Throws FileReadError for a file that exists but cannot be read.
std::optional<AnsiString> ReadDefinitionsCaption(const std::string& path);

// The message for a failed reading, from the message table.
AnsiString DefinitionErrorMessage(const DefinitionReadResult& result, const Messages& messages);

// After a successful reading: one fuchsia, see-through bitmap per window, and the stacking
// order 0, 1, 2, ... (the first window in front).
void CreateWindowBitmaps(SkinModel& model);

// The pixels of all window bitmaps together.
std::uint64_t WindowPixels(const SkinModel& model);

// Ok when the window bitmaps together take at most budget pixels; otherwise
// WindowsTooLarge, naming the window that passes it. Checked before the bitmaps are made.
DefinitionReadResult CheckWindowBudget(const SkinModel& model, std::uint64_t budget);

}  // namespace quillon
