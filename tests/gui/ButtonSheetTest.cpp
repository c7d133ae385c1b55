// The button sheet: every button of a skin in its three states, each tile the pixels its
// window shows in that state.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "SceneFixture.h"
#include "cli/ButtonSheet.h"
#include "cli/HeadlessModes.h"
#include "layout/Buttons.h"
#include "ui/QtTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

// The fixture's window A at (10, 10); its two buttons' crops on the window bitmap.
constexpr int WindowLeft = 10, WindowTop = 10;
constexpr Rect Crops[] = {{6, 6, 34, 24}, {36, 6, 64, 24}};
constexpr int TileHeight = 18;

const SheetHeadings kHeadings = SheetHeadingsOf(Messages::Designed());

// The sheet's layout for the fixture's two buttons.
SheetLayout FixtureLayout(int columns) {
    std::vector<SheetButton> buttons(2);
    buttons[0].Crop = Crops[0];
    buttons[1].Crop = Crops[1];
    buttons[0].Label = buttons[1].Label = "A";
    return SheetLayoutOf(buttons, columns, kHeadings);
}

// The tile of button `row` (one button a row) in state s, at (x, y) of the tile.
std::uint32_t TileAt(const QImage& sheet, int row, int s, int x, int y) {
    const QPoint at = FixtureLayout(1).Tile(row, s);
    return sheet.pixel(at.x() + x, at.y() + y) & 0xFFFFFF;
}

// Pixels darker than the sheet in a band of the sheet: text was drawn there.
int DarkPixels(const QImage& sheet, int top, int height) {
    int dark = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < sheet.width(); ++x) dark += qGray(sheet.pixel(x, y)) < 100;
    }
    return dark;
}

int RunSheetOn(SceneFixture& f, std::vector<std::string> extra, std::ostringstream& err) {
    QtTextRenderer text;
    std::vector<std::string> args = {"--sheet", f.SkinPath(), "-o", f.dir / "sheet.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunSheet(ParseCommandLine(args), f.ExePath(), text, err);
}

TEST(ButtonSheet, EachTileIsTheWindowInThatState) {
    SceneFixture f;
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {}, err), ExitOk) << err.str();
    const QImage sheet(QString::fromStdString(f.dir / "sheet.png"));
    // Two buttons, one a row: the headings, then two rows of three states.
    EXPECT_EQ(sheet.height(), SheetCellGap + SheetLabelHeight +
                                  2 * (SheetLabelHeight + TileHeight + SheetCellGap));
    EXPECT_GE(sheet.width(), SheetCellGap + 3 * FixtureLayout(1).SlotWidth + 2 * SheetGap);

    // The window as the main window shows it: normal, under the pointer, pressed.
    TQuillonForm& form = f.StartLoaded();
    ASSERT_TRUE(form.Model().SkinLoaded);
    auto expectTile = [&](int row, int s) {
        SCOPED_TRACE(testing::Message() << "button " << row << " state " << s);
        int differences = 0;
        const Rect& crop = Crops[row];
        for (int y = 0; y < crop.Height(); ++y) {
            for (int x = 0; x < crop.Width(); ++x) {
                const std::uint32_t shown =
                    f.At(WindowLeft + crop.Left + x, WindowTop + crop.Top + y);
                if (TileAt(sheet, row, s, x, y) != shown) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
    };
    for (int row = 0; row < 2; ++row) expectTile(row, 0);
    f.Move(25, 25);  // over "btn"
    expectTile(0, 1);
    f.Move(55, 25);  // over "ho"
    expectTile(1, 1);
    f.Move(5, 5);
    f.Press(25, 25);
    expectTile(0, 2);
    f.Release(25, 25);
    // A button with only a hover picture shows it while pressed, on the sheet as well.
    f.Move(5, 5);
    f.Press(55, 25);
    expectTile(1, 2);
    f.Release(55, 25);
    // The colours themselves, and the window's frame in the margin.
    EXPECT_EQ(TileAt(sheet, 0, 0, 10, 8), kGreen);
    EXPECT_EQ(TileAt(sheet, 0, 1, 10, 8), kYellow);
    EXPECT_EQ(TileAt(sheet, 0, 2, 10, 8), kRed);
    EXPECT_EQ(TileAt(sheet, 1, 1, 10, 8), kBlack);
    // "ho" has no pressed picture: pressed, it shows its hover picture.
    EXPECT_EQ(TileAt(sheet, 1, 2, 10, 8), kBlack);
    EXPECT_EQ(TileAt(sheet, 0, 0, 1, 1), kBlue);
    // The headings over the states, and a label over each row.
    EXPECT_GT(DarkPixels(sheet, SheetCellGap, SheetLabelHeight), 0);
    for (int row = 0; row < 2; ++row) {
        EXPECT_GT(DarkPixels(sheet, FixtureLayout(1).Label(row).y(), SheetLabelHeight), 0) << row;
    }
}

// Each row names its window, the part's definition line and its picture.
TEST(ButtonSheet, LabelsNameWindowLineAndPicture) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    const std::vector<SheetButton> buttons = SheetButtons(form.Model(), "setting.txt");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].Label, "A \u00B7 setting.txt:16 \u00B7 btn.bmp");
    EXPECT_EQ(buttons[1].Label, "A \u00B7 setting.txt:17 \u00B7 ho.bmp");
    EXPECT_EQ(kHeadings[1], "\u30DD\u30A4\u30F3\u30BF\u306E\u4E0B");
}

// The sheet's buttons are the pointer's: a mascot part with a hover picture is one, a part
// without hover or pressed picture is none.
TEST(ButtonSheet, ButtonsFollowThePointersRule) {
    SkinModel model;
    for (const char* name : {"owl.bmp", "owl_h.bmp"}) {
        SkinFile file;
        file.Bitmap = std::make_shared<Bitmap>(8, 8, 0x123456);
        file.Path = std::string("/skin/") + name;
        model.SkinFiles.push_back(std::move(file));
    }
    vWindow window;
    window.Name = "Mascot";
    window.Width = window.Height = 40;
    Data owl;
    owl.Image = 0;
    owl.Param1 = 1;
    owl.Mode = 4;
    owl.X = owl.Y = 10;
    Data still = owl;
    still.Param1 = NONFILE;
    window.Parts = {still, owl};
    window.PartLines = {30, 31};
    model.WindowList.push_back(window);
    const std::vector<SheetButton> buttons = SheetButtons(model, "setting.txt");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].Part, 1);
    EXPECT_EQ(buttons[0].Label, "Mascot \u00B7 setting.txt:31 \u00B7 owl.bmp");
    EXPECT_TRUE(IsButton(owl));
    EXPECT_FALSE(IsButton(still));
    EXPECT_EQ(PressedState(owl), StateHover);
}

// The window's key colour is transparent on the sheet; everything else is opaque.
TEST(ButtonSheet, KeyColourIsTransparent) {
    SheetButton button;
    button.Crop = {0, 0, 2, 1};
    for (int s = 0; s < 3; ++s) {
        Bitmap tile(2, 1, ColorToPixel(clFuchsia));
        tile.Row(0)[1] = 0x00FF00;
        tile.Transparent = true;
        button.States.push_back(std::move(tile));
    }
    const QImage sheet = ButtonSheetImage({button}, 1, kHeadings);
    const SheetLayout layout = SheetLayoutOf({button}, 1, kHeadings);
    for (int s = 0; s < 3; ++s) {
        const QPoint at = layout.Tile(0, s);
        EXPECT_EQ(qAlpha(sheet.pixel(at)), 0) << s;
        EXPECT_EQ(sheet.pixel(at + QPoint(1, 0)), 0xFF00FF00u) << s;
    }
    EXPECT_EQ(qAlpha(sheet.pixel(0, 0)), 255);
}

TEST(ButtonSheet, ColumnsAndTheSameSheetEachTime) {
    SceneFixture f;
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk) << err.str();
    const QImage wide(QString::fromStdString(f.dir / "sheet.png"));
    EXPECT_EQ(wide.height(),
              SheetCellGap + SheetLabelHeight + SheetLabelHeight + TileHeight + SheetCellGap);
    EXPECT_EQ(wide.width(), SheetCellGap + 2 * (FixtureLayout(2).CellWidth + SheetCellGap));
    const std::string first = ReadFile(f.dir / "sheet.png");
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk);
    EXPECT_EQ(ReadFile(f.dir / "sheet.png"), first);
}

TEST(ButtonSheet, ASkinWithoutButtonsSaysSoAndWritesNothing) {
    SceneFixture f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\nframe_a,100,80\nbtn,20,10\n@chip\n.A=100,80,10,10,3\n"
              "*A\nframe_a,0,0,0,NONFILE,NONFILE,0,0,\nbtn,10,10,0,NONFILE,NONFILE,0,0,\n");
    WriteFile(f.dir / "language.txt",
              ReadFile(SourcePath("data/language.txt")));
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
