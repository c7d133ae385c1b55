// The rows of the bad-input table that concern setting.txt and are not already rows of
// DefinitionReaderTest: every field of every kind of line broken, junk, and numbers that
// read but name nothing, followed through to the compositor.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "../scene/CompositorFixture.h"
#include "DefinitionReading.h"
#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"

namespace quillon::test {
namespace {

using Outcome = DefinitionReadResult::Outcome;

// Every definition below starts with these four lines; its own lines start at line 5.
const std::string Head = "// t\n-%skin%\nchip,1,1\n@chip\n.W=8,8,0,0,3\n*W\n";

using Reading = DefinitionReading;

// The line is a std::string so that it can hold a NUL byte, which would cut a plain C string
// short.
struct BrokenRow {
    const char* Name;
    std::string Line;  // follows Head, as line 7
};

TEST(BadInputTable, EveryBrokenFieldStopsTheReadingAtItsLine) {
    // Numbers sit just past their limits where there is one: 2147483648 is one more than an int
    // holds, and 16385 one more than the largest window side. The NUL row passes its length, 7, so
    // the text behind the NUL is kept. The bytes 81 40 are a full-width blank in code page 932,
    // which leaves the section without a name.
    const BrokenRow rows[] = {
        {"window height not a number", ".A=1,x"},
        {"window left not a number", ".A=1,1,x,0,0"},
        {"window top empty", ".A=1,1,0,,0"},
        {"window flags not a number", ".A=1,1,0,0,x"},
        {"window width beyond 32 bits", ".A=2147483648,1"},
        {"window width one over the limit", ".A=16385,1"},
        {"window height one over the limit", ".A=1,16385"},
        {"window number with a NUL byte", std::string(".A=1\0,1", 7)},
        {"window line of only a dot and an equals sign", ".="},
        {"part section of a full-width blank", "*\x81\x40"},
        {"colour chip line without a name", "@"},
        {"part X not a number", "chip,x,0,0,NONFILE,NONFILE,0,0,"},
        {"part Y not a number", "chip,0,y,0,NONFILE,NONFILE,0,0,"},
        {"part mode not a number", "chip,0,0,m,NONFILE,NONFILE,0,0,"},
        {"part mode beyond 32 bits", "chip,0,0,4294967296,NONFILE,NONFILE,0,0,"},
        {"part right not a number", "NONFILE,0,0,5,0,NONFILE,r,8,"},
        {"part bottom not a number", "NONFILE,0,0,5,0,NONFILE,8,b,"},
        {"part without fields", "chip"},
        {"hover field neither a number nor a file", "chip,0,0,0,1/0,NONFILE,0,0,"},
        {"pressed field empty", "chip,0,0,0,NONFILE,,0,0,"},
        {"mode 8 row divides by zero", "NONFILE,0,0,8,1,1/0,8,8,"},
        {"text part alone", "STRING"},
        {"text size not a number", "STRING,0,0,x,Face,Hi,255,"},
        {"text colour beyond 32 bits", "STRING,0,0,9,Face,Hi,$100000000,"},
        {"text chip column not a number", "STRING2,0,0,9,Face,Hi,x,0,"},
        {"text chip row empty", "STRING2,0,0,9,Face,Hi,0,,"},
    };
    for (const BrokenRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A valid window line follows the broken one, so reading on would show as a second window.
        Reading r(Head + row.Line + "\n.Later=1,1\n");
        ASSERT_EQ(r.Result.Result, Outcome::LineError);
        // The index counts from 0: Head takes up indexes 0 to 5.
        EXPECT_EQ(r.Result.LineIndex, 6);
        EXPECT_EQ(r.Result.RawLine, row.Line);
        // Head names a valid colour chip, yet a reading that fails must leave the index at -1.
        EXPECT_EQ(r.Model.ColorChipIndex, -1);
        const Messages texts = Messages::Designed();
        // The message quotes the line with its control characters escaped.
        std::string quoted = row.Line;
        // RawLine keeps the NUL itself; the escaped form appears in the message alone. Replacing
        // the first one is enough, as no row has two.
        if (const std::size_t nul = quoted.find('\0'); nul != std::string::npos) {
            quoted.replace(nul, 1, "\\x00");
        }
        // The line number is shown counting from 1, so index 6 becomes 7 between the two texts.
        EXPECT_EQ(DefinitionErrorMessage(r.Result, texts),
                  texts[4] + "\n7" + texts[5] + "\n" + quoted);
        ASSERT_EQ(r.Model.WindowList.size(), 1u);  // W, and not Later
    }
}

TEST(BadInputTable, FileLineFieldsBrokenInAFolderSection) {
    // A single number is the height, so the third row tests that field without a width. A leading
    // minus is refused here, although window places and text chip places accept one.
    const BrokenRow rows[] = {
        {"height not a number", "a,1,x"},
        {"width beyond 32 bits", "a,4294967296,1"},
        {"height alone, beyond 32 bits", "a,99999999999"},
        {"size written with a leading minus", "a,-1,1"},
    };
    for (const BrokenRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // No Head here: the folder line and the chip come first, so the broken line has index 2.
        Reading r("-%skin%\nchip,1,1\n" + row.Line + "\n@chip\n");
        ASSERT_EQ(r.Result.Result, Outcome::LineError);
        EXPECT_EQ(r.Result.LineIndex, 2);
        // The chip read before the error stays in the list, and the broken file is not added.
        EXPECT_EQ(r.Model.FileLists.at(0).size(), 1u);
    }
}

TEST(BadInputTable, JunkThatReadsAndWhatItGives) {
    // 1 << 20 is 1048576 characters. The row that uses it captures it by reference, so it must
    // outlive the table.
    const std::string bigName(1 << 20, 'N');
    // The text is a std::string for the NUL in the first row, whose length of 11 is given
    // explicitly. Check runs after the reading has succeeded.
    struct Row {
        const char* Name;
        std::string Text;
        std::function<void(const Reading&)> Check;
    };
    const Row rows[] = {
        {"binary junk before any section is skipped",
         std::string("\x01\x02\xFF\xFE junk\0\x7F", 11) + "\n-%skin%\nchip,1,1\n@chip\n",
         [](const Reading& r) { EXPECT_EQ(r.Model.FileLists.at(0).size(), 1u); }},
        {"a window name of a megabyte",
         "-%skin%\nchip,1,1\n@chip\n." + bigName + "=1,1\n*" + bigName + "\n",
         [&](const Reading& r) {
             ASSERT_EQ(r.Model.WindowList.size(), 1u);
             EXPECT_EQ(r.Model.WindowList[0].Name, bigName);
         }},
        {"windows at the limit and of size 0",
         "-%skin%\nchip,1,1\n@chip\n.Big=16384,16384\n.None=0,0\n",
         [](const Reading& r) {
             // 16384 is the largest side accepted; the table of broken fields has 16385 refused. A
             // side of 0 is accepted too.
             ASSERT_EQ(r.Model.WindowList.size(), 2u);
             EXPECT_EQ(r.Model.WindowList[0].Width, MaxWindowSide);
             EXPECT_EQ(r.Model.WindowList[1].Height, 0);
         }},
        {"window places at the ends of the int range",
         "-%skin%\nchip,1,1\n@chip\n.W=1,1,2147483647,-2147483648,3\n",
         [](const Reading& r) {
             // Both ends of the int range must survive unclamped, with the minus sign read as part
             // of the number.
             EXPECT_EQ(r.Model.LayoutSets[9].at("W"), (WindowDataSet{INT_MAX, INT_MIN, true}));
         }},
        {"a lead byte at the end of a line and a lone CR",
         "-%skin%\nchip,1,1\n@chip\r.W\x81=1,1\r*W\x81\r",
         [](const Reading& r) {
             // In code page 932 the byte 81 opens a two-byte character. At the end of a line it
             // has no partner, and it must not swallow the CR, which ends a line here without an
             // LF.
             ASSERT_EQ(r.Model.WindowList.size(), 1u);
             EXPECT_EQ(r.Model.WindowList[0].Name, "W\x81");
         }},
        {"numbers that name nothing are read as written",
         Head + "NONFILE,0,0,0,99,NONFILE,0,0,\nNONFILE,0,0,20,16,NONFILE,0,0,\n"
                "NONFILE,0,0,8,1000,0-5,8,8,\nSTRING2,0,0,9,F,T,1000,-5,\n",
         [](const Reading& r) {
             // The reader checks form, not meaning: picture 99, mode 20 and chip column 1000 are
             // stored as they stand. The field 0-5 is calculated and gives -5. The text part is
             // the one font entry, at index 0.
             const std::vector<Data> parts = r.Model.WindowList.at(0).Parts;
             ASSERT_EQ(parts.size(), 4u);
             EXPECT_EQ(parts[0].Param1, 99);
             EXPECT_EQ(parts[1].Mode, 20);
             EXPECT_EQ(parts[1].Param1, 16);
             EXPECT_EQ(parts[2].Param2, -5);
             EXPECT_EQ(r.Model.StrFonts.at(0).ChipX, 1000);
             EXPECT_EQ(r.Model.StrFonts.at(0).ChipY, -5);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Reading r(row.Text);
        ASSERT_EQ(r.Result.Result, Outcome::Ok);
        row.Check(r);
    }
}

// A definition of one 8 by 8 window at (0, 0), shown, whose one part is the row's line,
// drawn with a 1 by 1 chip picture: every draw leaves the whole window one colour.
class DefinitionToScene : public CompositorTest {
protected:
    // Moves the parts of a reading into the fixture's model. The window list must be in place
    // before CreateWindowBitmaps, which makes the bitmaps from it. The reader leaves windows
    // hidden, so the window is shown by hand.
    void Read(const std::string& partLine) {
        Reading r(Head + partLine + "\n");
        ASSERT_EQ(r.Result.Result, Outcome::Ok);
        Model.FolderList = r.Model.FolderList;
        Model.FileLists = r.Model.FileLists;
        Model.StrFonts = r.Model.StrFonts;
        Model.ColorChipIndex = r.Model.ColorChipIndex;
        Model.WindowList = r.Model.WindowList;
        CreateWindowBitmaps(Model);
        Model.WindowList[0].Visible = true;
        // Cleared first, so that pictures added for an earlier row do not remain beside the chip.
        Model.SkinFiles.clear();
        AddPicture(1, 1, PixelOf(200, 100, 50), true);
        // Chip colour 0 differs from the chip picture's own pixel, so a fill by colour number can
        // be told from one by chip coordinates.
        Model.ChipColors[0] = static_cast<int>(Rgb(1, 2, 3));
        // Needed for each row, because an unknown mode turns this off.
        Model.SkinLoaded = true;
    }
};

TEST_F(DefinitionToScene, NumbersNamingNothingDrawNothing) {
    constexpr Pixel Black = 0;
    struct Row {
        const char* Name;
        const char* Line;
        Pixel Everywhere;  // the window bitmap after every draw
        bool Reported;     // the unknown-mode message, window kept off the scene
    };
    // Fuchsia means the window bitmap was left untouched. Chip coordinates outside the picture
    // still draw, in black. The widest fill runs from -2147483647 to 2147483647, a width of
    // 4294967294 that no int can hold, and must still fill exactly the 8 by 8 window.
    const Row rows[] = {
        {"hover picture beyond the files", "NONFILE,0,0,0,99,NONFILE,0,0,", Fuchsia, false},
        {"chip colour 16", "NONFILE,0,0,5,16,NONFILE,8,8,", Fuchsia, false},
        {"chip colour -1", "NONFILE,0,0,6,0-1,NONFILE,8,8,", Fuchsia, false},
        {"chip coordinates outside the chip", "NONFILE,0,0,8,1000,0-5,8,8,", Black, false},
        {"chip coordinates far outside the chip", "NONFILE,0,0,9,$7FFFFFFF,NONFILE,8,8,", Black,
         false},
        {"text colour from outside the chip", "STRING2,0,0,9,F,T,1000,-5,", Black, false},
        {"text style at the far corner", "STRING,2147483647,2147483647,9,F,T,0,", Fuchsia, false},
        {"fill across the whole int range", "NONFILE,0-2147483647,0,6,0,NONFILE,2147483647,8,",
         PixelOf(1, 2, 3), false},
        {"picture at the far corner", "chip,2147483647,0-2147483647,0,NONFILE,NONFILE,0,0,",
         Fuchsia, false},
        {"mode 20", "NONFILE,0,0,20,NONFILE,NONFILE,8,8,", Fuchsia, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The rows share one fixture, so reports and scene pixels of the row before must go first.
        Host.UnknownModes.clear();
        FillAll(Scene, BackdropPixel);
        Read(row.Line);
        // Normal, hover and pressed drawing follow each other, so a bad number in either the hover
        // or the pressed field is actually used.
        Comp.RedrawAllWindows();
        Comp.DrawWindow(0, 0, false, StateHover);
        Comp.DrawWindow(0, 0, false, StatePressed);
        EXPECT_TRUE(AllPixelsAre(WindowBitmap(0), row.Everywhere));
        // One report is expected for three draws: an unknown mode must not repeat its message.
        EXPECT_EQ(Host.UnknownModes.size(), row.Reported ? 1u : 0u);
        EXPECT_EQ(Model.SkinLoaded, !row.Reported);
        // Fuchsia is the transparent colour, so an untouched window lets the backdrop through. A
        // window with an unknown mode is not shown at all.
        const Pixel shown =
            row.Reported || row.Everywhere == Fuchsia ? BackdropPixel : row.Everywhere;
        // Opposite corners of the window, then the first pixel diagonally outside it, which no
        // draw may reach.
        EXPECT_EQ(Scene.At(0, 0), shown);
        EXPECT_EQ(Scene.At(7, 7), shown);
        EXPECT_EQ(Scene.At(8, 8), BackdropPixel);
    }
}

}  // namespace
}  // namespace quillon::test
