#pragma once
// The model of the definition and the loaded skin, owned by the skin session: the
// containers and the scene state that every subsystem works on. It holds no Qt object, so that
// reading, loading and composing run without a window.
#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definition/Model.h"
#include "platform/Bitmap.h"

namespace quillon {

struct SkinModel {
    using FileNameSize = quillon::FileNameSize;

    // Definition (read once per run).
    std::vector<vWindow> WindowList;  // every window in definition order
    std::vector<AnsiString> FolderList;
    std::map<int, std::vector<FileNameSize>> FileLists;
    // Where the definitions declare each folder and each file: line numbers from 1, index
    // for index with FolderList and FileLists.
    std::vector<int> FolderLines;
    std::map<int, std::vector<int>> FileLines;
    std::vector<StrFontData> StrFonts;
    int ColorChipIndex = -1;
    std::vector<std::unique_ptr<Bitmap>> WindowBitmaps;
    std::list<unsigned> WindowOrder;
    LayoutSetArray LayoutSets;

    // Loaded skin.
    std::vector<SkinFile> SkinFiles;
    std::array<int, ChipColorCount> ChipColors{};
    bool SkinLoaded = false;

    // File-system paths, each with a trailing "/" once set.
    std::string SkinDir;
    std::string SkinBasicDir;
    std::string ExeDir;

    // The scene without any window: a picture the size of the scene where one is chosen,
    // else BackdropColour over the whole scene. The plain colour has no bitmap of its own:
    // filling the scene costs less than copying a scene-sized bitmap into it.
    std::unique_ptr<Bitmap> Backdrop;
    std::optional<Pixel> BackdropColour;
};

}  // namespace quillon
