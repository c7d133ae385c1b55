#pragma once
// The in-memory form of a skin definition and of a loaded skin.
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Bitmap.h"

namespace quillon {

// Special picture values of a part.
constexpr int NONFILE = -1;
constexpr int BUFFEREXPORT = -2;
constexpr int STRING = -3;
constexpr int STRING2 = -4;

// How a part is drawn, numbered as the definitions write the mode. A part keeps the number
// as written (Data::Mode): a number outside these names no way of drawing.
enum class PartMode : int {
    Picture = 0,           // its picture, drawn see-through on the window
    LayerStart = 1,        // clears the layer, then copies its picture into it
    LayerPicture = 2,      // copies its picture into the layer
    LayerFlush = 3,        // copies its picture into the layer, then draws the layer
    Mascot = 4,            // a picture drawn only while the mascot is on
    ChipColourOrNone = 5,  // fills with a chip colour; fuchsia draws nothing
    ChipColour = 6,        // fills with a chip colour, fuchsia included
    ChipGreenAsBlue = 7,   // fills with a chip colour's red and green, its green as blue
    ChipPixel = 8,         // fills with a colour-chip pixel's colour
    ChipPixelSwapped = 9,  // fills with a colour-chip pixel word taken as a colour value
    Text = 10,             // text in its style's colour, while the mascot is on
    ChipText = 11,         // text in a colour-chip pixel's colour, while the mascot is on
};
// The first mode number beyond the known ones: drawing such a part is an error.
constexpr int FirstUnknownMode = 12;

constexpr bool IsMode(int mode, PartMode kind) { return mode == static_cast<int>(kind); }
// Modes that draw a picture of the part's own (and answer the pointer with its others).
constexpr bool IsPictureMode(int mode) { return mode >= 0 && mode <= 4; }
// Modes that go through the window-sized layer.
constexpr bool IsLayerMode(int mode) { return mode >= 1 && mode <= 3; }
// Modes that fill the part's rectangle with one colour.
constexpr bool IsFillMode(int mode) { return mode >= 5 && mode <= 9; }
// Fills whose colour is one of the sampled chip colours (the others read a chip pixel).
constexpr bool IsChipColourMode(int mode) { return mode >= 5 && mode <= 7; }
constexpr bool IsTextMode(int mode) { return mode == 10 || mode == 11; }
constexpr bool IsMascotMode(int mode) { return IsMode(mode, PartMode::Mascot); }

// One part of a window.
struct Data {
    int Image = NONFILE;
    int X = 0;
    int Y = 0;
    int Mode = 0;
    int Param1 = NONFILE;
    int Param2 = NONFILE;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const Data&, const Data&) = default;
};

// One skin window.
struct vWindow {
    AnsiString Name;
    std::vector<Data> Parts;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    // Where the definitions declare the window and each of its parts: line numbers from 1.
    int Line = 0;
    std::vector<int> PartLines;
    // Declared with its size alone: no place and no flags, so hidden in both default sets.
    bool ShortLine = false;
    // Since a layout set last placed the window, the user has dragged it, or shown or hidden
    // it from the View menu: a reload keeps what the user did.
    bool UserPlaced = false;
    bool UserShown = false;
};

// One picture file declared in a folder section; a size of 0 is not checked.
struct FileNameSize {
    AnsiString Name;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const FileNameSize&, const FileNameSize&) = default;
};

// One loaded picture. A loaded picture is never changed, so a reload shares it with the
// state before when its file has not changed.
struct SkinFile {
    std::shared_ptr<::quillon::Bitmap> Bitmap;
    Rect Bounds;
    // The file the picture was read from (or was looked for), as a file-system path.
    std::string Path;
};

// The style of one text part.
struct StrFontData {
    AnsiString FontName;
    AnsiString Text;
    int Color = 0;
    int ChipX = 0;
    int ChipY = 0;
    friend bool operator==(const StrFontData&, const StrFontData&) = default;
};

// The placement of one window in one layout set.
struct WindowDataSet {
    int Left = 0;
    int Top = 0;
    bool Visible = false;
    friend bool operator==(const WindowDataSet&, const WindowDataSet&) = default;
};

constexpr int LayoutSetCount = 11;
// The two sets the window lines of the definitions give ("the usual" and "fried rice
// noodles"); sets 0 to 8 are the user's.
constexpr int UsualSet = 9;
constexpr int NoodlesSet = 10;
constexpr int ChipColorCount = 16;
using LayoutSetArray = std::array<std::map<AnsiString, WindowDataSet>, LayoutSetCount>;

}  // namespace quillon
