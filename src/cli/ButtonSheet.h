#pragma once
// A sheet of every button of a loaded skin: each part with a hover or pressed picture as
// its window shows it normal, under the pointer and pressed, side by side.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "session/ButtonStates.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

// The sheet's layout: one line of headings over the states, SheetLabelHeight high, at the
// top; each button's part with SheetMargin pixels of its window around it; its label
// (SheetLabelHeight high) over its three states, SheetGap apart; the buttons' cells
// SheetCellGap apart and from the sheet's edges. Every state takes a slot as wide as the
// widest crop or heading, its picture at the slot's top left; a row is as high as its
// label and its tallest crop.
constexpr int SheetMargin = 4;
constexpr int SheetGap = 6;
constexpr int SheetCellGap = 16;
constexpr int SheetLabelHeight = 16;
// The headings' line and the gap under it, which holds a rule.
constexpr int SheetHeadingsHeight = SheetLabelHeight + SheetGap;

// One button of the sheet: where it is declared and its three pictures.
// A button of the sheet: its window, part, crop and three states, and its label.
struct SheetButton : ButtonStates {
    std::string Label;  // "Toolbar  setting.txt:190  seal_bag.bmp" (UTF-8)
};

// The headings of the three states (UTF-8), from the texts of the interface language.
using SheetHeadings = std::array<std::string, 3>;
SheetHeadings SheetHeadingsOf(const Messages& texts);

// The buttons (IsButton) with a hover or pressed picture, the mascot's too, in definition
// order; definitions names the definition file in the labels.
std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions);

// Draws every window that has buttons and takes each button's three states from its
// window bitmap, pressed as the pointer shows it; a mascot part's with the mascot shown,
// as it is seen only then. Every window is drawn normal again afterwards, with the
// mascot as it was. Hidden windows are shown. A state is drawn over the window as it is
// drawn normally; the time this takes follows the number of buttons, not that number
// times the parts of their windows.
void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons);

// Where things go on a sheet. Measures are 64 bits wide, since texts and crops may be far
// larger than any sheet the budget lets be drawn; places are asked only of a sheet that
// is drawn.
struct SheetLayout {
    std::int64_t SlotWidth = 1;
    std::int64_t CellWidth = 0;
    int Columns = 1;
    // The top of each row's label, and below the last row the sheet's bottom edge.
    std::vector<std::int64_t> RowTops;
    std::uint64_t Width = 0, Height = 0;
    // The top-left corner of button i's label, and of its tile in state s (0 normal,
    // 1 under the pointer, 2 pressed).
    int CellLeft(int i) const;
    int LabelTop(int i) const;
    int TileLeft(int i, int s) const;
    int TileTop(int i) const { return LabelTop(i) + SheetLabelHeight; }
};
SheetLayout SheetLayoutOf(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings, MonoTextRenderer& text);

// The sheet: a grid of `columns` buttons a row under the headings, each its label over its
// three states; the texts are drawn with `text`. What a window lets the scene show through
// (its key colour) stays transparent: the sheet is see-through there.
Bitmap ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        const SheetHeadings& headings, MonoTextRenderer& text);

// The pixels that capturing the buttons and drawing their sheet take together (the three
// tiles of each button and the sheet), known before either is made.
std::uint64_t SheetPixels(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings, MonoTextRenderer& text);

}  // namespace quillon
