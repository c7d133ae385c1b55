#pragma once
// A sheet of every button of a loaded skin: each part with a hover or pressed picture as
// its window shows it normal, under the pointer and pressed, side by side.
#include <cstdint>
#include <string>
#include <vector>

#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

// The sheet's layout: each button's part with SheetMargin pixels of its window around it;
// its label (SheetLabelHeight high) over its three states, SheetGap apart; the buttons'
// cells SheetCellGap apart and from the sheet's edges. Every state of every button takes
// a slot of the largest crop's size, its picture at the slot's top left.
constexpr int SheetMargin = 4;
constexpr int SheetGap = 6;
constexpr int SheetCellGap = 16;
constexpr int SheetLabelHeight = 16;

// One button of the sheet: where it is declared and its three pictures.
struct SheetButton {
    int Window = NoWindow;
    int Part = NoPart;
    std::string Label;  // "Window  setting.txt:57" (UTF-8)
    // Normal, hover, pressed: the part's place on its window bitmap with a small margin,
    // cropped to the bitmap.
    Rect Crop;
    std::vector<Bitmap> States;
};

// The buttons (IsButton) with a hover or pressed picture, but the mascot's, whose pictures
// show only with it, in definition order.
std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions);

// Draws every window that has buttons and takes each button's three states from its
// window bitmap; every window is drawn normal again afterwards. Hidden windows are shown.
// A state is drawn over the window as it is drawn normally; the time this takes follows
// the number of buttons, not that number times the parts of their windows.
void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons);

// The sheet: a grid of `columns` buttons a row, each its label over its three states;
// the labels are drawn with `text`.
Bitmap ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        MonoTextRenderer& text);

// The pixels that capturing the buttons and drawing their sheet take together (the three
// tiles of each button and the sheet), known before either is made.
std::uint64_t SheetPixels(const std::vector<SheetButton>& buttons, int columns,
                          MonoTextRenderer& text);

}  // namespace quillon
