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
constexpr int ChipColorCount = 16;
using LayoutSetArray = std::array<std::map<AnsiString, WindowDataSet>, LayoutSetCount>;

}  // namespace quillon
