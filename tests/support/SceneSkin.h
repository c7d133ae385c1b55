#pragma once
// A small skin of two overlapping windows with buttons, in a temporary program folder.
#include <cstdint>
#include <string>

#include "TestSupport.h"

namespace quillon::test {

// Window "A" (declared first, so in front) 100 by 80 at (10, 10): a blue frame, a button
// "btn" at (10, 10) of 20 by 10 (green; hover yellow; pressed red), a hover-only part at
// (40, 10) (white; hover black), and a fuchsia top-left corner of 5 by 5. Window "B" 60 by
// 60 at (50, 40): a grey frame. The definitions go to programDir/setting.txt, the pictures
// to skinDir.
// Its definitions.
extern const char* const kSceneDefinitions;
void WriteSceneSkin(const std::string& programDir, const std::string& skinDir);

// The page as make web leaves it beside the program, reduced to what the export handles.
void WriteWebPage(const std::string& exeDir);

// The skin in a folder of its own, with the program's files beside it.
struct SceneSkin {
    SceneSkin() { WriteSceneSkin(dir.Path(), SkinPath()); }
    std::string SkinPath() const { return dir / "skin"; }
    std::string ExePath() const { return dir / "quillon"; }
    std::string IniPath() const { return dir / "quillon.ini"; }
    TempDir dir;
};

// Colour values 0xRRGGBB.
constexpr std::uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000,
                        kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x848284, kFuchsia = 0xFF00FF;

}  // namespace quillon::test
