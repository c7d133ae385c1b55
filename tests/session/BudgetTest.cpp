// Window bitmaps take their pixels from the load's budget, as the pictures do: a
// definition of huge windows is refused before a bitmap is made.
#include <gtest/gtest.h>

#include <string>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "platform/CodePage.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"

namespace quillon {
namespace {

std::string Definitions(const std::string& windows) {
    return "//Budget test\n-%skin%\nchip,32,8\nframe,40,30\n@chip\n" + windows +
           "*A\nframe,0,0,0,NONFILE,NONFILE,0,0,\n";
}

struct Outcome {
    LoadResult::Outcome load;
    DefinitionReadResult::Outcome definitions;
    int line;  // from 1
};

Outcome LoadWith(const test::TempDir& dir, const std::string& windows) {
    test::WriteFile(dir / "setting.txt", Definitions(windows));
    NoTextRenderer text;
    SkinSession session({dir.Path() + "/", dir / "setting.txt", dir / "quillon.ini"}, text);
    session.SetSkinFolder(dir / "skin");
    const LoadResult result = session.Load();
    // LineIndex counts from 0. The table compares the line for a refused definition, not for one
    // that loads.
    return {result.Result, result.Definitions.Result, result.Definitions.LineIndex + 1};
}

TEST(BudgetTest, WindowsBeyondTheBudgetAreRefusedWithTheirLine) {
    if (test::AddressSanitized) GTEST_SKIP() << "address space limits do not work with ASan";
    test::TempDir dir;
    test::WriteFile(dir / "skin/chip.bmp", test::SolidBmp(32, 8, 0x336699));
    test::WriteFile(dir / "skin/frame.bmp", test::SolidBmp(40, 30, 0x0000FF));
    using Def = DefinitionReadResult::Outcome;
    const struct {
        const char* name;
        std::string windows;
        Def outcome;
        int line;
    } cases[] = {
        {"one window a side of the largest", ".A=16384,16384,0,0,1\n", Def::WindowsTooLarge, 6},
        {"twenty of a quarter",
         ".A=40,30,0,0,1\n" +
             [] {
                 std::string many;
                 for (int i = 0; i < 20; ++i)
                     many += ".W" + std::to_string(i) + "=4096,4096,0,0,1\n";
                 return many;
             }(),
         Def::WindowsTooLarge, 10},
        {"usual windows", ".A=848,564,0,0,1\n.B=400,300,0,0,1\n", Def::Ok, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A regression would make the bitmaps: gigabytes, far beyond this limit.
        const int status = test::RunWithAddressLimit(512ull << 20, [&] {
            const Outcome got = LoadWith(dir, c.windows);
            // The status tells which check failed: 1 for the definitions' outcome, 2 for a load
            // that should have succeeded, 3 for the wrong kind of failure or the wrong line.
            if (got.definitions != c.outcome) return 1;
            if (c.outcome == Def::Ok) return got.load == LoadResult::Outcome::Loaded ? 0 : 2;
            return got.load == LoadResult::Outcome::DefinitionError && got.line == c.line ? 0 : 3;
        });
        EXPECT_EQ(status, 0);
    }
}

TEST(BudgetTest, TheMessageNamesTheWindowAndItsLine) {
    test::TempDir dir;
    test::WriteFile(dir / "setting.txt", Definitions(".A=40,30,0,0,1\n.Huge=16384,16384,0,0,1\n"));
    NoTextRenderer text;
    SkinSession session({dir.Path() + "/", dir / "setting.txt", dir / "quillon.ini"}, text);
    const DefinitionReadResult result = session.ReadDefinitionsFile();
    ASSERT_EQ(result.Result, DefinitionReadResult::Outcome::WindowsTooLarge);
    // 1,200 + 268,435,456 = 268,436,656: window A counts too, not just the one that goes over.
    EXPECT_EQ(result.Pixels, 40u * 30u + 16384u * 16384u);
    EXPECT_EQ(result.Budget, SkinPixelBudget);
    EXPECT_TRUE(session.Model().WindowBitmaps.empty());
    EXPECT_EQ(session.Model().ColorChipIndex, -1);
    const std::string message = Cp932ToUtf8(DefinitionErrorMessage(result, Messages::Designed()));
    EXPECT_EQ(message, "setting.txtｴﾗｰ\n7行目\nウィンドウが大きすぎます (Huge 16384x16384, " +
                           std::to_string(result.Pixels) + " > " + std::to_string(SkinPixelBudget) +
                           ")");
}

TEST(BudgetTest, WhatTheWindowsAndPicturesLeave) {
    test::TempDir dir;
    test::WriteFile(dir / "skin/chip.bmp", test::SolidBmp(32, 8, 0x336699));
    test::WriteFile(dir / "skin/frame.bmp", test::SolidBmp(40, 30, 0x0000FF));
    test::WriteFile(dir / "setting.txt", Definitions(".A=848,564,0,0,1\n"));
    NoTextRenderer text;
    SkinSession session({dir.Path() + "/", dir / "setting.txt", dir / "quillon.ini"}, text);
    session.SetSkinFolder(dir / "skin");
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
    // 478,272 for the window, 256 and 1,200 for the pictures: 479,728 pixels are taken.
    EXPECT_EQ(session.PixelBudgetLeft(), SkinPixelBudget - 848 * 564 - 32 * 8 - 40 * 30);
}

}  // namespace
}  // namespace quillon
