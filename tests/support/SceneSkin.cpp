#include "SceneSkin.h"

#include <filesystem>

#include "BmpBuilder.h"

namespace quillon::test {

// A part's size is given here and again in its bitmap: "btn,20,10" goes with a btn.bmp of 20 by
// 10. The last number of ".A" and ".B" equals the count of part lines under "*A" (3) and "*B" (1).
const char* const kSceneDefinitions =
    "//Scene test\n"
    "-%skin%\n"
    "chip,32,8\n"
    "frame_a,100,80\n"
    "btn,20,10\nbtn_h,20,10\nbtn_p,20,10\n"
    "ho,20,10\nho_h,20,10\n"
    "frame_b,60,60\n"
    "@chip\n"
    ".A=100,80,10,10,3\n"
    ".B=60,60,50,40,1\n"
    "*A\n"
    "frame_a,0,0,0,NONFILE,NONFILE,0,0,\n"
    "btn,10,10,0,btn_h,btn_p,0,0,\n"
    "ho,40,10,0,ho_h,NONFILE,0,0,\n"
    "*B\n"
    "frame_b,0,0,0,NONFILE,NONFILE,0,0,\n";

void WriteSceneSkin(const std::string& programDir, const std::string& skinDir) {
    WriteFile(programDir + "/setting.txt", kSceneDefinitions);
    WriteFile(skinDir + "/chip.bmp", SolidBmp(32, 8, 0x336699));
    WriteFile(skinDir + "/frame_a.bmp", SolidBmp(100, 80, kBlue, 24, kFuchsia, 5));
    WriteFile(skinDir + "/btn.bmp", SolidBmp(20, 10, kGreen));
    WriteFile(skinDir + "/btn_h.bmp", SolidBmp(20, 10, kYellow));
    WriteFile(skinDir + "/btn_p.bmp", SolidBmp(20, 10, kRed));
    WriteFile(skinDir + "/ho.bmp", SolidBmp(20, 10, kWhite));
    WriteFile(skinDir + "/ho_h.bmp", SolidBmp(20, 10, kBlack));
    // At 8 bits this is the one palette picture; the others use the default 24.
    WriteFile(skinDir + "/frame_b.bmp", SolidBmp(60, 60, 0x808080, 8));
}

void WriteWebPage(const std::string& exeDir) {
    std::filesystem::create_directories(exeDir + "/web");
    WriteFile(exeDir + "/web/index.html", "<body>\n<!-- exported skin -->\n</body>\n");
    // Each file holds its own name as content, so a test can tell which one it got back.
    for (const char* name :
         {"page.css", "page.js", "page.js.zlib", "quillon.js", "quillon.wasm.zlib", "fonts.js"}) {
        WriteFile(exeDir + "/web/" + name, name);
    }
    WriteFile(exeDir + "/web/fonts/DejaVuSans.ttf.js", "a whole font");
}

}  // namespace quillon::test
