// The button sheet: every button of a skin in its three states, each tile the pixels its
// window shows in that state.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "PngReader.h"
#include "SceneSkin.h"
#include "cli/ButtonSheet.h"
#include "cli/HeadlessModes.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

// The fixture's window A at (10, 10); its two buttons' crops on the window bitmap.
constexpr int WindowLeft = 10, WindowTop = 10;
constexpr Rect Crops[] = {{6, 6, 34, 24}, {36, 6, 64, 24}};
constexpr int TileWidth = 28, TileHeight = 18;

// The tile of button `row` (one button a row) in state s, at (x, y) of the tile.
std::uint32_t TileAt(const Bitmap& sheet, int row, int s, int x, int y) {
    const int left = SheetCellGap + s * (TileWidth + SheetGap);
    const int top = SheetCellGap + row * (SheetLabelHeight + TileHeight + SheetCellGap) +
                    SheetLabelHeight;
    return sheet.At(left + x, top + y) & 0xFFFFFF;
}

int RunSheetOn(SceneSkin& f, std::vector<std::string> extra, std::ostringstream& err) {
    MonoTextRenderer text;
    std::vector<std::string> args = {"--sheet", f.SkinPath(), "-o", f.dir / "sheet.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunSheet(ParseCommandLine(args), f.ExePath(), text, err);
}

TEST(ButtonSheet, EachTileIsTheWindowInThatState) {
    SceneSkin f;
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {}, err), ExitOk) << err.str();
    const Bitmap sheet = ReadPng(f.dir / "sheet.png");
    // Two buttons, one a row: two rows of three states.
    EXPECT_EQ(sheet.Height(), SheetCellGap + 2 * (SheetLabelHeight + TileHeight + SheetCellGap));
    EXPECT_GE(sheet.Width(), SheetCellGap + 3 * TileWidth + 2 * SheetGap);

    // The window as the pointer shows it on the scene: normal, under the pointer, pressed.
    MonoTextRenderer text;
    SkinSession session(SessionPaths{f.dir / "", f.dir / "setting.txt", f.IniPath()}, text);
    session.SetSkinFolder(f.SkinPath());
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
    session.SetSceneSize(DefaultSceneWidth, DefaultSceneHeight);
    session.ApplySet(9);
    const auto shownAt = [&](int x, int y) { return session.Scene().At(x, y) & 0xFFFFFF; };
    auto expectTile = [&](int row, int s) {
        SCOPED_TRACE(testing::Message() << "button " << row << " state " << s);
        int differences = 0;
        const Rect& crop = Crops[row];
        for (int y = 0; y < crop.Height(); ++y) {
            for (int x = 0; x < crop.Width(); ++x) {
                const std::uint32_t shown =
                    shownAt(WindowLeft + crop.Left + x, WindowTop + crop.Top + y);
                if (TileAt(sheet, row, s, x, y) != shown) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
    };
    for (int row = 0; row < 2; ++row) expectTile(row, 0);
    session.PointerMove(25, 25, false);  // over "btn"
    expectTile(0, 1);
    session.PointerMove(55, 25, false);  // over "ho"
    expectTile(1, 1);
    session.PointerMove(5, 5, false);
    session.PointerDown(25, 25, false);
    expectTile(0, 2);
    session.PointerUp(25, 25, false);
    // The colours themselves, and the window's frame in the margin.
    EXPECT_EQ(TileAt(sheet, 0, 0, 10, 8), kGreen);
    EXPECT_EQ(TileAt(sheet, 0, 1, 10, 8), kYellow);
    EXPECT_EQ(TileAt(sheet, 0, 2, 10, 8), kRed);
    EXPECT_EQ(TileAt(sheet, 1, 1, 10, 8), kBlack);
    // "ho" has no pressed picture: pressed, it shows as it does normally.
    EXPECT_EQ(TileAt(sheet, 1, 2, 10, 8), kWhite);
    EXPECT_EQ(TileAt(sheet, 0, 0, 1, 1), kBlue);
    // Each row is labelled: its label has dark pixels.
    for (int row = 0; row < 2; ++row) {
        int dark = 0;
        const int top = SheetCellGap + row * (SheetLabelHeight + TileHeight + SheetCellGap);
        for (int y = top; y < top + SheetLabelHeight; ++y) {
            for (int x = 0; x < sheet.Width(); ++x) dark += (sheet.At(x, y) & 0xFF) < 100;
        }
        EXPECT_GT(dark, 0) << row;
    }
}

TEST(ButtonSheet, ColumnsAndTheSameSheetEachTime) {
    SceneSkin f;
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk) << err.str();
    const Bitmap wide = ReadPng(f.dir / "sheet.png");
    EXPECT_EQ(wide.Height(), SheetCellGap + SheetLabelHeight + TileHeight + SheetCellGap);
    const std::string first = ReadFile(f.dir / "sheet.png");
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk);
    EXPECT_EQ(ReadFile(f.dir / "sheet.png"), first);
}

TEST(ButtonSheet, ASkinWithoutButtonsSaysSoAndWritesNothing) {
    SceneSkin f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\nframe_a,100,80\nbtn,20,10\n@chip\n.A=100,80,10,10,3\n"
              "*A\nframe_a,0,0,0,NONFILE,NONFILE,0,0,\nbtn,10,10,0,NONFILE,NONFILE,0,0,\n");
    WriteFile(f.dir / "language.txt",
              ReadFile(test::SourcePath("data/language.txt")));
    std::ostringstream err;
    EXPECT_EQ(RunSheetOn(f, {}, err), ExitFindings);
    EXPECT_EQ(err.str(), "quillon: The skin has no button to draw on a sheet: " + f.SkinPath() +
                             "\n");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "sheet.png"));
    // Failures to load end as --render's do.
    EXPECT_EQ(RunSheetOn(f, {"--language", "Klingon"}, err), ExitUsage);
    std::filesystem::remove_all(f.SkinPath());
    EXPECT_EQ(RunSheetOn(f, {}, err), ExitUnreadable);
}

TEST(ButtonSheet, Usage) {
    EXPECT_EQ(ParseCommandLine({"--sheet", "s", "-o", "x.png", "--columns", "3"}).Columns, 3);
    EXPECT_EQ(ParseCommandLine({"--sheet", "s", "-o", "x.png"}).RunMode, CommandLine::Mode::Sheet);
    const std::vector<std::vector<std::string>> wrong = {
        {"--sheet", "s"},
        {"--sheet", "s", "-o", "x.png", "--columns", "0"},
        {"--sheet", "s", "-o", "x.png", "--columns", "many"},
        {"--render", "s", "-o", "x.png", "--columns", "2"},
        {"--sheet", "s", "-o", "x.png", "--set", "noodles"},
        {"--sheet", "s", "--check", "t", "-o", "x.png"},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_THROW(ParseCommandLine(args), UsageError);
    }
}

}  // namespace
}  // namespace quillon
