#pragma once
// A sheet of every button of a loaded skin: each part with a hover or pressed picture as
// its window shows it normal, under the pointer and pressed, side by side.
#include <QImage>
#include <QPoint>
#include <array>
#include <string>
#include <vector>

#include "session/SkinSession.h"

namespace quillon {

// The sheet's layout: each button's part with SheetMargin pixels of its window around it;
// its label (SheetLabelHeight high) over its three states, SheetGap apart; the buttons'
// cells SheetCellGap apart and from the sheet's edges, below one line of headings over
// the states. Every state of every button takes a slot of the largest crop's size, or of
// the widest heading, its picture at the slot's top left.
constexpr int SheetMargin = 4;
constexpr int SheetGap = 6;
constexpr int SheetCellGap = 16;
constexpr int SheetLabelHeight = 16;

// One button of the sheet: where it is declared and its three pictures.
struct SheetButton {
    int Window = NoWindow;
    int Part = NoPart;
    // "Window · setting.txt:57 · button.bmp" (UTF-8)
    std::string Label;
    // Normal, hover, pressed: the part's place on its window bitmap with a small margin,
    // cropped to the bitmap.
    Rect Crop;
    std::vector<Bitmap> States;
};

// The headings of the three states, in the interface language (UTF-8).
using SheetHeadings = std::array<std::string, 3>;
SheetHeadings SheetHeadingsOf(const Messages& texts);

// The parts that are buttons by the pointer's rule and have a hover or pressed picture,
// in definition order.
std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions);

// Draws every window that has buttons and takes each button's three states from its
// window bitmap, the mascot's with the mascot shown; every window is drawn normal again
// afterwards. Hidden windows are shown.
void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons);

// Where things go on a sheet.
struct SheetLayout {
    int SlotWidth = 1;
    int SlotHeight = 1;
    int CellWidth = 1;
    int CellHeight = 1;
    int Columns = 1;
    // The top-left corner of button i's tile in state s (0 normal, 1 hover, 2 pressed),
    // and of its label.
    QPoint Tile(int i, int s) const;
    QPoint Label(int i) const;
};
SheetLayout SheetLayoutOf(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings);

// The sheet: a grid of `columns` buttons a row under the headings, each its label over its
// three states. What a window lets the scene show through (its key colour) is transparent.
QImage ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        const SheetHeadings& headings);

}  // namespace quillon
