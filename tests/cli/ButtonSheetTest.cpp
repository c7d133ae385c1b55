// The button sheet: every button of a skin in its three states, each tile the pixels its
// window shows in that state.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BmpBuilder.h"
#include "PngReader.h"
#include "SceneSkin.h"
#include "cli/ButtonSheet.h"
#include "cli/HeadlessModes.h"
#include "platform/LineList.h"
#include "session/LanguageFile.h"
#include "session/LanguageTexts.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

// The fixture's window A at (10, 10); its two buttons' crops on the window bitmap. Window M
// at (200, 10), 40 by 30, holds a mascot part with a hover picture only: its crop is the
// same, on a window that is see-through around it.
constexpr int WindowLeft = 10, WindowTop = 10;
constexpr int MascotLeft = 200, MascotTop = 10;
// Left, top, right and bottom. A 20 by 10 button at (10, 10) with 4 pixels of margin on each side
// gives 6, 6, 34, 24, a tile of 28 by 18; TileHeight repeats that 18. The second button starts at
// x = 40, hence 36 to 64.
constexpr Rect Crops[] = {{6, 6, 34, 24}, {36, 6, 64, 24}, {6, 6, 34, 24}};
constexpr int TileHeight = 18;
// Colours that the cut to 16-bit precision keeps.
constexpr std::uint32_t kOwl = 0x846142, kOwlBlinking = 0x214184;

// Adds window M with its mascot button (lines 20 to 25 of the definitions).
void AddMascotButton(SceneSkin& f) {
    WriteFile(f.dir / "setting.txt", ReadFile(f.dir / "setting.txt") +
                                         "-%skin%\nowl,20,10\nowl_h,20,10\n.M=40,30,200,10,1\n"
                                         "*M\nowl,10,10,4,owl_h,NONFILE,0,0,\n");
    WriteFile(f.SkinPath() + "/owl.bmp", SolidBmp(20, 10, kOwl));
    WriteFile(f.SkinPath() + "/owl_h.bmp", SolidBmp(20, 10, kOwlBlinking));
}

// The fixture loaded and drawn as the sheet draws it.
struct LoadedSkin {
    explicit LoadedSkin(SceneSkin& f)
        : session(SessionPaths{f.dir / "", f.dir / "setting.txt", f.IniPath()}, text) {
        session.SetSkinFolder(f.SkinPath());
        // A fatal assertion returns from its function, which a constructor does not allow, so a
        // failed load is reported here and the constructor goes on.
        EXPECT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
        session.SetSceneSize(DefaultSceneWidth, DefaultSceneHeight);
        // 9 is also the Set of a parsed command line that has no --set.
        session.ApplySet(9);
    }
    // Must stay above session: members are built in the order of their declaration, and session's
    // constructor is handed this renderer.
    MonoTextRenderer text;
    SkinSession session;
};

// The texts of a language of the fixture's language file.
Messages LanguageMessagesFor(SceneSkin& f, const std::string& name) {
    // The fixture's folder must hold language.txt before this is called; the headings test copies
    // it there first.
    const LanguageFileContent content =
        ReadLanguageLines(LoadLineList(f.dir / "language.txt", TextEncoding::Definition));
    return LanguageMessages(content.Table, name, Messages::Designed());
}

// Runs the whole command, from parsing to the written file, with the extra arguments after the
// fixed ones. Every run writes the same sheet.png, so a test that compares two sheets must read
// the first before it starts the second.
int RunSheetOn(SceneSkin& f, std::vector<std::string> extra, std::ostringstream& err) {
    MonoTextRenderer text;
    std::vector<std::string> args = {"--sheet", f.SkinPath(), "-o", f.dir / "sheet.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunSheet(ParseCommandLine(args), f.ExePath(), text, err);
}

// The sheet written by the command is compared with a second, live session of the same skin. The
// session is brought into each state by pointer calls, and the scene's pixels are then held
// against the tile of that state.
TEST(ButtonSheet, EachTileIsTheWindowInThatState) {
    SceneSkin f;
    AddMascotButton(f);
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {}, err), ExitOk) << err.str();
    const Bitmap sheet = ReadPng(f.dir / "sheet.png");
    // Three buttons, one a row: three rows of three states under the headings.
    EXPECT_EQ(sheet.Height(), SheetCellGap + SheetHeadingsHeight +
                                  3 * (SheetLabelHeight + TileHeight + SheetCellGap));

    // The window as the pointer shows it on the scene: normal, under the pointer, pressed;
    // the mascot's button with the mascot shown.
    LoadedSkin skin(f);
    SkinSession& session = skin.session;
    const std::vector<SheetButton> buttons = SheetButtons(session.Model(), "setting.txt");
    ASSERT_EQ(buttons.size(), 3u);
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i].Crop, Crops[i]) << i;
    // Worked out again with one column and the designed headings, to learn where the command has
    // put each tile. Any difference from what RunSheet used would shift all the comparisons below.
    const SheetLayout layout =
        SheetLayoutOf(buttons, 1, SheetHeadingsOf(Messages::Designed()), skin.text);
    // Takes a point counted from the tile's top left corner and drops the top byte, so that only
    // the colour is compared.
    const auto tileAt = [&](int row, int s, int x, int y) {
        return sheet.At(layout.TileLeft(row, s) + x, layout.TileTop(row) + y) & 0xFFFFFF;
    };
    // Compares with the scene as it stands at the call, so the pointer must have been brought into
    // state s before. Differences are counted first, so that a wrong tile gives one failure and
    // not up to 28 * 18 = 504.
    const auto expectTile = [&](int row, int s) {
        SCOPED_TRACE(testing::Message() << "button " << row << " state " << s);
        const int left = row == 2 ? MascotLeft : WindowLeft;
        const int top = row == 2 ? MascotTop : WindowTop;
        int differences = 0;
        const Rect& crop = Crops[row];
        for (int y = 0; y < crop.Height(); ++y) {
            for (int x = 0; x < crop.Width(); ++x) {
                // Window origin plus crop origin plus the point in the tile: the owl's first pixel
                // is at (200 + 6, 10 + 6) = (206, 16) on the scene.
                const std::uint32_t shown =
                    session.Scene().At(left + crop.Left + x, top + crop.Top + y) & 0xFFFFFF;
                if (tileAt(row, s, x, y) != shown) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
    };
    // Only window A's buttons for now; the owl's row waits until the mascot is switched on below.
    for (int row = 0; row < 2; ++row) expectTile(row, 0);
    // Scene (25, 25) is (15, 15) in window A, inside the button that spans 10 to 30 by 10 to 20.
    session.PointerMove(25, 25, false);  // over "btn"
    expectTile(0, 1);
    session.PointerMove(55, 25, false);  // over "ho"
    expectTile(1, 1);
    // (5, 5) lies outside window A, which starts at (10, 10), so the hover ends before the press
    // is tried.
    session.PointerMove(5, 5, false);
    session.PointerDown(25, 25, false);
    expectTile(0, 2);
    session.PointerUp(25, 25, false);
    session.PointerDown(55, 25, false);
    expectTile(1, 2);
    session.PointerUp(55, 25, false);
    // From here the mascot is on and the set is applied again. The pointer was last at (55, 25),
    // far left of window M, so the owl is first compared in its normal state.
    session.SetMascot(true);
    session.ApplySet(9);
    expectTile(2, 0);
    session.PointerMove(215, 25, false);  // over the owl
    expectTile(2, 1);
    session.PointerMove(5, 5, false);
    session.PointerDown(215, 25, false);
    expectTile(2, 2);
    session.PointerUp(215, 25, false);
    // The colours themselves, and the window's frame in the margin.
    EXPECT_EQ(tileAt(0, 0, 10, 8), kGreen);
    // With the 4 pixel margin the button's picture covers 4 to 24 by 4 to 14 of the tile, so (10,
    // 8) is on the picture. The point (1, 1) used below is in the margin, where the window's own
    // frame shows.
    EXPECT_EQ(tileAt(0, 1, 10, 8), kYellow);
    EXPECT_EQ(tileAt(0, 2, 10, 8), kRed);
    EXPECT_EQ(tileAt(1, 1, 10, 8), kBlack);
    // "ho" and the owl have no pressed picture: pressed, they show their hover picture,
    // as the window does.
    EXPECT_EQ(tileAt(1, 2, 10, 8), kBlack);
    EXPECT_EQ(tileAt(2, 0, 10, 8), kOwl);
    EXPECT_EQ(tileAt(2, 1, 10, 8), kOwlBlinking);
    EXPECT_EQ(tileAt(2, 2, 10, 8), kOwlBlinking);
    EXPECT_EQ(tileAt(0, 0, 1, 1), kBlue);
    // Each row is labelled: its label has dark pixels.
    for (int row = 0; row < 3; ++row) {
        // Counts the pixels with a lowest byte under 100 across the full width, between the
        // label's top and the tile's top, so the test needs no knowledge of the letter shapes.
        int dark = 0;
        for (int y = layout.LabelTop(row); y < layout.TileTop(row); ++y) {
            for (int x = 0; x < sheet.Width(); ++x) dark += (sheet.At(x, y) & 0xFF) < 100;
        }
        EXPECT_GT(dark, 0) << row;
    }
}

TEST(ButtonSheet, LabelsNameTheWindowTheLineAndThePicture) {
    SceneSkin f;
    AddMascotButton(f);
    LoadedSkin skin(f);
    // The session read its definitions from setting.txt; the name in the labels is the one passed
    // here, which a different name makes visible.
    const std::vector<SheetButton> buttons = SheetButtons(skin.session.Model(), "other.txt");
    const char* const labels[] = {"A  other.txt:16  btn.bmp", "A  other.txt:17  ho.bmp",
                                  "M  other.txt:25  owl.bmp"};
    // Fatal, because the loop below indexes labels by button and would run past its end if there
    // were more buttons.
    ASSERT_EQ(buttons.size(), std::size(labels));
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i].Label, labels[i]);
}

TEST(ButtonSheet, KeyColouredPixelsAreTransparent) {
    SceneSkin f;
    AddMascotButton(f);
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {}, err), ExitOk) << err.str();
    const Bitmap sheet = ReadPng(f.dir / "sheet.png", true);
    LoadedSkin skin(f);
    const SheetLayout layout = SheetLayoutOf(SheetButtons(skin.session.Model(), "setting.txt"), 1,
                                             SheetHeadingsOf(Messages::Designed()), skin.text);
    // The top byte of a pixel is its opacity: 0 is see-through, 255 solid. The point is counted
    // from the tile's corner, as in the test of the states.
    const auto opacity = [&](int row, int s, int x, int y) {
        return sheet.At(layout.TileLeft(row, s) + x, layout.TileTop(row) + y) >> 24;
    };
    // All three states are tried, since each has a tile of its own in which the see-through pixels
    // must be kept.
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // Around the owl its window is see-through; the owl and A's frame are not.
        EXPECT_EQ(opacity(2, s, 1, 1), 0u);
        EXPECT_EQ(opacity(2, s, 10, 8), 255u);
        EXPECT_EQ(opacity(0, s, 1, 1), 255u);
    }
    // Nor is the sheet itself.
    EXPECT_EQ(sheet.At(0, 0) >> 24, 255u);
}

TEST(ButtonSheet, HeadingsInTheInterfaceLanguage) {
    // "|" is the trail byte of ポ in CP932: the headings are not split inside it.
    const SheetHeadings designed = SheetHeadingsOf(Messages::Designed());
    EXPECT_EQ(designed, (SheetHeadings{"通常", "ポインタの下", "押したとき"}));
    Messages few = Messages::Designed();
    // One text holds all the headings, split at "|". "up|" yields "up" and an empty piece; the
    // third heading has no piece at all and must come out empty too.
    few.MoreTexts[static_cast<std::size_t>(MoreText::SheetColumns)] = "up|";
    EXPECT_EQ(SheetHeadingsOf(few), (SheetHeadings{"up", "", ""}));

    SceneSkin f;
    // Both the command and LanguageMessagesFor read this copy. With it in place and no --language,
    // the sheet is expected in English.
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {}, err), ExitOk) << err.str();
    const Bitmap english = ReadPng(f.dir / "sheet.png");
    // Writes over the English sheet, which is why that one was read into a bitmap first.
    ASSERT_EQ(RunSheetOn(f, {"--language", "Japanese"}, err), ExitOk) << err.str();
    const Bitmap japanese = ReadPng(f.dir / "sheet.png");
    // Over each state's slot its heading, and the headings differ by language.
    LoadedSkin skin(f);
    const std::vector<SheetButton> buttons = SheetButtons(skin.session.Model(), "setting.txt");
    for (const Bitmap* sheet : {&english, &japanese}) {
        const SheetLayout layout =
            SheetLayoutOf(buttons, 1,
                          SheetHeadingsOf(sheet == &english ? LanguageMessagesFor(f, "English")
                                                            : LanguageMessagesFor(f, "Japanese")),
                          skin.text);
        // Checks that the layout fits this sheet before its slots are used as coordinates. Each
        // language needs a layout made from its own headings.
        ASSERT_EQ(static_cast<std::uint64_t>(sheet->Width()), layout.Width);
        for (int s = 0; s < 3; ++s) {
            int dark = 0;
            const int left = layout.TileLeft(0, s);
            // The headings stand in the band that starts SheetCellGap below the top edge, above
            // the first row's label. Each slot is searched by itself, so one missing heading
            // cannot hide behind the others.
            for (int y = SheetCellGap; y < SheetCellGap + SheetLabelHeight; ++y) {
                for (int x = left; x < left + layout.SlotWidth; ++x) {
                    dark += (sheet->At(x, y) & 0xFF) < 100;
                }
            }
            EXPECT_GT(dark, 0) << s;
        }
    }
    int different = 0;
    for (int y = SheetCellGap; y < SheetCellGap + SheetLabelHeight; ++y) {
        // The two sheets need not be equally wide, so only the columns both have are compared.
        for (int x = 0; x < std::min(english.Width(), japanese.Width()); ++x) {
            different += english.At(x, y) != japanese.At(x, y);
        }
    }
    EXPECT_GT(different, 0);
}

TEST(ButtonSheet, EachRowIsAsHighAsItsTallestTile) {
    struct Case {
        const char* Name;
        int Columns;
        std::vector<int> RowHeights;
    };
    const std::vector<int> tiles = {10, 30, 12};
    // The row heights follow from the tiles 10, 30 and 12: two a row puts 10 and 30 together,
    // giving max(10, 30) = 30, and leaves 12 alone in the second row.
    const Case cases[] = {
        {"one a row", 1, {10, 30, 12}}, {"two a row", 2, {30, 12}}, {"all in one row", 3, {30}}};
    MonoTextRenderer text;
    const SheetHeadings headings = SheetHeadingsOf(Messages::Designed());
    // A colour for each button, so that a tile drawn in another's place is noticed.
    const Pixel colours[] = {0x112233, 0x445566, 0x778899};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<SheetButton> buttons;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            SheetButton button;
            button.Label = "W";
            button.Crop = Rect{0, 0, 20, tiles[i]};
            button.States.assign(3, Bitmap(20, tiles[i], colours[i]));
            buttons.push_back(std::move(button));
        }
        const SheetLayout layout = SheetLayoutOf(buttons, c.Columns, headings, text);
        // One entry more than there are rows: the last is where a next row would start, which is
        // also the sheet's height, as checked below.
        ASSERT_EQ(layout.RowTops.size(), c.RowHeights.size() + 1);
        EXPECT_EQ(layout.RowTops.front(), std::int64_t{SheetCellGap + SheetHeadingsHeight});
        // A row takes its label, its tallest tile and one gap: for the first row of the two-column
        // case that is SheetLabelHeight + 30 + SheetCellGap.
        for (std::size_t r = 0; r < c.RowHeights.size(); ++r) {
            EXPECT_EQ(layout.RowTops[r + 1] - layout.RowTops[r],
                      std::int64_t{SheetLabelHeight + c.RowHeights[r] + SheetCellGap})
                << r;
        }
        const Bitmap sheet = ButtonSheetImage(buttons, c.Columns, headings, text);
        EXPECT_EQ(static_cast<std::uint64_t>(sheet.Height()), layout.Height);
        EXPECT_EQ(layout.Height, static_cast<std::uint64_t>(layout.RowTops.back()));
        // Each tile sits at the top of its own row, whole.
        for (int i = 0; i < 3; ++i) {
            // The first pixel row below the tile. In the two-column case tile 0 is 10 high in a
            // row of 30, so the check at this height shows that it is not stretched to fill its
            // row.
            const int bottom = layout.TileTop(i) + tiles[static_cast<std::size_t>(i)];
            EXPECT_EQ(sheet.At(layout.TileLeft(i, 2), layout.TileTop(i)), colours[i]) << i;
            EXPECT_EQ(sheet.At(layout.TileLeft(i, 2), bottom - 1), colours[i]) << i;
            EXPECT_NE(sheet.At(layout.TileLeft(i, 2), bottom), colours[i]) << i;
        }
    }
}

TEST(ButtonSheet, ColumnsAndTheSameSheetEachTime) {
    SceneSkin f;
    std::ostringstream err;
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk) << err.str();
    const Bitmap wide = ReadPng(f.dir / "sheet.png");
    // Without the mascot window the fixture has two buttons, so two columns make a single row.
    EXPECT_EQ(wide.Height(),
              SheetCellGap + SheetHeadingsHeight + SheetLabelHeight + TileHeight + SheetCellGap);
    // The files are compared byte by byte, so anything in the PNG that changed between runs would
    // fail here, even with equal pixels.
    const std::string first = ReadFile(f.dir / "sheet.png");
    ASSERT_EQ(RunSheetOn(f, {"--columns", "2"}, err), ExitOk);
    EXPECT_EQ(ReadFile(f.dir / "sheet.png"), first);
}

TEST(ButtonSheet, ASkinWithoutButtonsSaysSoAndWritesNothing) {
    SceneSkin f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\nframe_a,100,80\nbtn,20,10\n@chip\n.A=100,80,10,10,3\n"
              "*A\nframe_a,0,0,0,NONFILE,NONFILE,0,0,\nbtn,10,10,0,NONFILE,NONFILE,0,0,\n");
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    std::ostringstream err;
    // Both parts have NONFILE where the owl names its hover picture, and the sheet counts neither
    // as a button. The definitions themselves load, so the status is that of findings and not of a
    // failed load.
    EXPECT_EQ(RunSheetOn(f, {}, err), ExitFindings);
    EXPECT_EQ(err.str(),
              "quillon: The skin has no button to draw on a sheet: " + f.SkinPath() + "\n");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "sheet.png"));
    // Failures to load end as --render's do.
    EXPECT_EQ(RunSheetOn(f, {"--language", "Klingon"}, err), ExitUsage);
    // Comes last because it takes the skin away for good; the runs before it need the folder.
    std::filesystem::remove_all(f.SkinPath());
    EXPECT_EQ(RunSheetOn(f, {}, err), ExitUnreadable);
}

TEST(ButtonSheet, Usage) {
    EXPECT_EQ(ParseCommandLine({"--sheet", "s", "-o", "x.png", "--columns", "3"}).Columns, 3);
    EXPECT_EQ(ParseCommandLine({"--sheet", "s", "-o", "x.png"}).RunMode, CommandLine::Mode::Sheet);
    // Some rows are wrong only through their combination. "--columns 2" is a good value but does
    // not go with --render, and "--set noodles" is accepted by --render, so what is refused here
    // is its use with --sheet. The last row names two modes at once.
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
