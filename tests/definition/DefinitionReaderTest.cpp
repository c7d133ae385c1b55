/*
 * Feeds definition texts to the reader and compares the model, the view menu and the error
 * messages it produces. The DefinitionReading helper reads a text on construction and exposes
 * Result, Model and Menu, which the tests then inspect. File lines build one list of pictures, and
 * the part lines, window sections and colour chip refer to it by index, so many expected numbers
 * depend on the order of lines in the text. A broken line ends the reading but keeps what came
 * before it. The last test reads the window caption from a real file instead.
 */
#include <gtest/gtest.h>

#include "DefinitionReading.h"
#include "TestSupport.h"
#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"

namespace quillon {
namespace {

using Outcome = DefinitionReadResult::Outcome;
using Break = ShowMenuEntry::Break;
using Kind = ShowMenuEntry::Kind;

using Read = test::DefinitionReading;

// The expected line numbers below count these lines from 1, so adding one here shifts them.
const char* const kSample =
    "// Sample skin\n"
    "-%skin%\n"
    "frame_top, 280, 20\n"
    "frame_body, 0, 0\n"
    "chip, 32, 8\n"
    "@chip\n"
    ".>>>>>\n"
    ".Chat=280,200,10,300,3\n"
    "*Chat\n"
    "frame_top,0,0,0,NONFILE,NONFILE,0,0,\n"
    "NONFILE,0,20,6,3,NONFILE,280,200,\n"
    "STRING,8,4,9,Tahoma,Chat,16777215,\n";

TEST(DefinitionReader, ReadsTheSampleIntoTheExactModel) {
    Read r(kSample);
    ASSERT_EQ(r.Result.Result, Outcome::Ok);
    EXPECT_EQ(r.Model.FolderList, std::vector<AnsiString>{"%skin%"});
    ASSERT_EQ(r.Model.FileLists.size(), 1u);
    EXPECT_EQ(
        r.Model.FileLists.at(0),
        (std::vector<FileNameSize>{{"frame_top", 280, 20}, {"frame_body", 0, 0}, {"chip", 32, 8}}));
    // An index from 0 into the files: the chip is the third one.
    EXPECT_EQ(r.Model.ColorChipIndex, 2);
    ASSERT_EQ(r.Model.WindowList.size(), 1u);
    const vWindow& chat = r.Model.WindowList[0];
    EXPECT_EQ(chat.Name, "Chat");
    EXPECT_EQ(chat.Width, 280);
    EXPECT_EQ(chat.Height, 200);
    // The window itself stays at 0, 0 and hidden. The place 10, 300 and the flag go into the
    // layout sets, from which a window gets its position later.
    EXPECT_EQ(chat.Left, 0);
    EXPECT_EQ(chat.Top, 0);
    EXPECT_FALSE(chat.Visible);
    // Where each was declared, for messages that name the line.
    EXPECT_EQ(chat.Line, 8);
    EXPECT_EQ(chat.PartLines, (std::vector<int>{10, 11, 12}));
    // Special names become negative picture numbers: NONFILE is -1 and STRING is -3. A text line
    // has no mode of its own and gets 10. Its right field holds the text size, 9, and its bottom
    // field the index of its font entry, 0.
    EXPECT_EQ(chat.Parts, (std::vector<Data>{{0, 0, 0, 0, -1, -1, 0, 0},
                                             {-1, 0, 20, 6, 3, -1, 280, 200},
                                             {-3, 8, 4, 10, -1, -1, 9, 0}}));
    ASSERT_EQ(r.Model.StrFonts.size(), 1u);
    EXPECT_EQ(r.Model.StrFonts[0].FontName, "Tahoma");
    EXPECT_EQ(r.Model.StrFonts[0].Text, "Chat");
    EXPECT_EQ(r.Model.StrFonts[0].Color, 0xFFFFFF);
    // The fifth number, 3, shows the window in both sets.
    EXPECT_EQ(r.Model.LayoutSets[9].at("Chat"), (WindowDataSet{10, 300, true}));
    EXPECT_EQ(r.Model.LayoutSets[10].at("Chat"), (WindowDataSet{10, 300, true}));
    // The line of five ">" makes no entry of its own; it sets the column break of the entry that
    // follows.
    EXPECT_EQ(r.Menu, (std::vector<ShowMenuEntry>{{Kind::Window, Break::Column, "Chat", true, 0}}));

    // Reading leaves the bitmaps unmade. This step gives each window one of its size, filled with
    // the transparent colour up to the last pixel, and enters the window in the drawing order.
    CreateWindowBitmaps(r.Model);
    ASSERT_EQ(r.Model.WindowBitmaps.size(), 1u);
    EXPECT_EQ(r.Model.WindowBitmaps[0]->Width(), 280);
    EXPECT_TRUE(r.Model.WindowBitmaps[0]->Transparent);
    EXPECT_EQ(r.Model.WindowBitmaps[0]->At(279, 199), ColorToPixel(clFuchsia));
    EXPECT_EQ(r.Model.WindowOrder, (std::list<unsigned>{0}));
}

TEST(DefinitionReader, TextPartsAndFieldRules) {
    // File indexes here: chip is 0, b is 1 and the file named "12" is 2.
    Read r(
        "-%skin%\nchip,32,8\nb,10,10\n12,1,1\n@chip\n.W=50,50\n*W\n"
        "STRING,1,2,9,\x82\x6C\x82\x72 \x82\x6F,\x83\x65\x83\x4C,0x123456,\n"
        "STRING2,3,4,12,,Hi,5,6,\n"
        "b,1+1,2*3,8,4,7,10-2,9/2,extra\n"
        "b,0,0,0,12,b,0,0,\n"
        "b,0,0,9,chip,b,0,0\n"
        "BUFFEREXPORT,0,0,0,NONFILE,BUFFEREXPORT,0,0,\n");
    ASSERT_EQ(r.Result.Result, Outcome::Ok);
    const auto& parts = r.Model.WindowList.at(0).Parts;
    ASSERT_EQ(parts.size(), 6u);
    // Blanks go, full-width ones included, so the font name loses its blank.
    EXPECT_EQ(r.Model.StrFonts[0].FontName, "\x82\x6C\x82\x72\x82\x6F");
    // The text puts red first and the stored colour has it in the lowest byte, so 12 34 56 turns
    // into 56 34 12.
    EXPECT_EQ(r.Model.StrFonts[0].Color, 0x563412);
    EXPECT_EQ(parts[0], (Data{-3, 1, 2, 10, -1, -1, 9, 0}));
    EXPECT_EQ(r.Model.StrFonts[1].FontName, "");
    EXPECT_EQ(r.Model.StrFonts[1].ChipX, 5);
    EXPECT_EQ(r.Model.StrFonts[1].ChipY, 6);
    // STRING2 becomes picture -4 with mode 11. The second text part refers to font entry 1, and
    // its chip place is kept in that entry, not in the part.
    EXPECT_EQ(parts[1], (Data{-4, 3, 4, 11, -1, -1, 12, 1}));
    // Mode 8 evaluates field 6; a name that is also a number is read as the number.
    EXPECT_EQ(parts[2], (Data{1, 2, 6, 8, 4, 7, 8, 4}));
    // A file named "12" exists at index 2, yet the hover field stays 12.
    EXPECT_EQ(parts[3], (Data{1, 0, 0, 0, 12, 1, 0, 0}));
    // Without the "," after field 8, Bottom is 0; mode 9 looks field 6 up by name.
    EXPECT_EQ(parts[4], (Data{1, 0, 0, 9, 0, 1, 0, 0}));
    // BUFFEREXPORT is -2, both as the picture and in the pressed field.
    EXPECT_EQ(parts[5], (Data{-2, 0, 0, 0, -1, -2, 0, 0}));
}

TEST(DefinitionReader, FileLinesAndFileIndexes) {
    Read r(
        "-%skin%\n"
        "a,16\n"          // one value: the height
        "b,\n"            // nothing after the comma
        "no comma\n"      // skipped
        "   ,1,2\n"       // empty name: skipped
        "c , 10, 20,x\n"  // trimmed name, text after a third comma ignored
        "-%skin%basic_interface\n"
        "-%execdir%img\n"
        "d,2*3,0x10\n"
        "@d\n"
        ".W=1,1\n*W\n"
        "c,0,0,0,a,b,0,0,\n");
    ASSERT_EQ(r.Result.Result, Outcome::Ok);
    // A skipped line takes no index, so c directly follows b. A missing size counts as 0.
    EXPECT_EQ(r.Model.FileLists.at(0),
              (std::vector<FileNameSize>{{"a", 0, 16}, {"b", 0, 0}, {"c", 10, 20}}));
    // A folder without files gets no entry, so code that uses at() with a folder number must be
    // ready for a missing one.
    EXPECT_EQ(r.Model.FileLists.count(1), 0u);
    // Sizes may be expressions or hexadecimal: 2*3 is 6 and 0x10 is 16.
    EXPECT_EQ(r.Model.FileLists.at(2), (std::vector<FileNameSize>{{"d", 6, 16}}));
    // Indexes run on across folders: a, b and c take 0 to 2, and d in the third folder is 3.
    EXPECT_EQ(r.Model.ColorChipIndex, 3);
    // The window's part finds files of the first folder by name, although another folder was
    // opened since.
    EXPECT_EQ(r.Model.WindowList[0].Parts[0], (Data{2, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(DefinitionReader, PartLineBeforeAnyWindowIsAFileLine) {
    Read r(
        "-%skin%\na,1,1\nb,0,0,0,NONFILE,NONFILE,0,0,\nc,1,1\n@c\n.W=1,1\n*W\nc,0,0,0,a,b,0,0,\n");
    ASSERT_EQ(r.Result.Result, Outcome::Ok);
    // The line for b has the form of a part, but with no window section open it is read as a name
    // with two sizes, and the rest is ignored.
    EXPECT_EQ(r.Model.FileLists.at(0).size(), 3u);
    EXPECT_EQ(r.Model.ColorChipIndex, 2);
}

TEST(DefinitionReader, ViewMenuLinesAndWindowForms) {
    // The first "chip" has no comma and is skipped. The window lines cover two numbers, five
    // numbers, blanks around the fields and an empty name.
    Read r(
        "-%skin%\nchip\nchip,1,1\n@chip\n"
        ".-----\n.A=10,20\n.>>>>>\n.-----\n.B=1,2,3,4,1\n.|||||\n.B = 5 , 6 , 7 , 8 , 2\n"
        ".=1,1\n");
    ASSERT_EQ(r.Result.Result, Outcome::Ok);
    // A break line applies to the next entry, even a separator, and is then used up: the B after
    // the second separator has none. The true or false follows set 9, so flag 1 gives true and
    // flag 2 false.
    EXPECT_EQ(r.Menu, (std::vector<ShowMenuEntry>{
                          {Kind::Separator, Break::None, "-", false, 0},
                          {Kind::Window, Break::None, "A", false, 0},
                          {Kind::Separator, Break::Column, "-", false, 0},
                          {Kind::Window, Break::None, "B", true, 1},
                          {Kind::Window, Break::ColumnWithBar, "B", false, 2},
                          {Kind::Window, Break::None, "", false, 3},
                      }));
    ASSERT_EQ(r.Model.WindowList.size(), 4u);
    // With two numbers there is no place or flag, so the window starts at 0, 0 and hidden.
    EXPECT_EQ(r.Model.LayoutSets[9].at("A"), (WindowDataSet{0, 0, false}));
    // Two windows of one name share one entry per set: the later line wins.
    EXPECT_EQ(r.Model.LayoutSets[9].at("B"), (WindowDataSet{7, 8, false}));
    // Flag 2 shows the window in set 10 but not in set 9.
    EXPECT_EQ(r.Model.LayoutSets[10].at("B"), (WindowDataSet{7, 8, true}));
}

struct ErrorCase {
    const char* name;
    const char* body;  // follows a valid head; its first line is line 5
    int line;          // number shown, from 1
};

// A window line takes two or five plain numbers and no arithmetic, while file and part lines do
// calculate. Five dashes make a separator, six are an error. A blank before a file's width is
// fine, but one after it is not: "a, 10 , 20" fails where "c , 10, 20,x" is read.
const ErrorCase kErrors[] = {
    {"four numbers", ".Chat=280,200,5,6\n", 5},
    {"three numbers", ".Chat=1,2,3\n", 5},
    {"six numbers", ".Chat=1,2,3,4,5,6\n", 5},
    {"expression in window line", ".Chat=10+10,200\n", 5},
    {"comma before equals", ".Chat,x=1,2\n", 5},
    {"dot and six dashes", ".------\n", 5},
    {"no comma", ".Chat=1\n", 5},
    {"negative window size", ".Chat=0-1,2\n", 5},
    {"huge window size", ".Chat=100000,2\n", 5},
    {"unknown window", ".A=1,1\n*B\n", 6},
    {"empty window name after star", "*\n", 5},
    {"unknown chip", "@nothing\n", 5},
    {"file width ends in blank", "-%skin%\na, 10 , 20\n", 6},
    {"file size expression fails", "-%skin%\na,1/0,2\n", 6},
    {"unknown picture", ".A=1,1\n*A\nnope,0,0,0,NONFILE,NONFILE,0,0,\n", 7},
    {"unknown hover name", ".A=1,1\n*A\nchip,0,0,0,nope,NONFILE,0,0,\n", 7},
    {"unknown pressed name", ".A=1,1\n*A\nchip,0,0,0,NONFILE,nope,0,0,\n", 7},
    {"bad X", ".A=1,1\n*A\nchip,x,0,0,NONFILE,NONFILE,0,0,\n", 7},
    {"division by zero", ".A=1,1\n*A\nchip,1/0,0,0,NONFILE,NONFILE,0,0,\n", 7},
    {"colour without comma", ".A=1,1\n*A\nSTRING,0,0,9,Tahoma,Hi,255\n", 7},
    {"chip row without comma", ".A=1,1\n*A\nSTRING2,0,0,9,Tahoma,Hi,1,2\n", 7},
    {"colour expression", ".A=1,1\n*A\nSTRING,0,0,9,Tahoma,Hi,1+1,\n", 7},
    {"mode 8 row not a number", ".A=1,1\n*A\nNONFILE,0,0,8,1,chip,1,1,\n", 7},
};

TEST(DefinitionReader, BrokenLinesStopTheReadingWithTheirMessage) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        const std::string head = "// t\n-%skin%\nchip,32,8\n@chip\n";
        Read r(head + c.body + ".Later=1,1\n");
        ASSERT_EQ(r.Result.Result, Outcome::LineError);
        EXPECT_EQ(r.Result.LineIndex + 1, c.line);
        EXPECT_EQ(r.Model.ColorChipIndex, -1);
        // Splits the same text again to find the line the message must quote.
        const std::string raw = SplitLines(head + c.body)[static_cast<std::size_t>(c.line - 1)];
        // The message is in code page 932 and is converted to UTF-8, the encoding of the expected
        // text.
        EXPECT_EQ(Cp932ToUtf8(DefinitionErrorMessage(r.Result, Messages::Designed())),
                  "setting.txtｴﾗｰ\n" + std::to_string(c.line) + "行目\n" + raw);
        // Nothing after the broken line was read.
        for (const vWindow& w : r.Model.WindowList) EXPECT_NE(w.Name, "Later");
    }
}

TEST(DefinitionReader, ErrorOnFirstLineSaysOneAndKeepsTheRawLine) {
    // The line is quoted with its leading blanks and its comment, although neither counts when it
    // is read. Index 0 must be shown as 1.
    Read r("  .x=1  // comment\n-%skin%\nchip\n@chip\n");
    ASSERT_EQ(r.Result.Result, Outcome::LineError);
    EXPECT_EQ(Cp932ToUtf8(DefinitionErrorMessage(r.Result, Messages::Designed())),
              "setting.txtｴﾗｰ\n1行目\n  .x=1  // comment");
}

TEST(DefinitionReader, ColourChipRules) {
    struct Case {
        const char* name;
        const char* text;
        Outcome outcome;
        int chip;
    };
    // NONFILE is -1, the same as no chip at all, so naming it is an error. The other special names
    // pass with their negative numbers. In the last row the first "c" has no comma and is skipped,
    // leaving c, x, c at 0, 1 and 2, and the later c wins.
    const Case cases[] = {
        {"no @ line", "-%skin%\nchip,1,1\n.A=1,1\n", Outcome::NoColorChip, -1},
        {"@NONFILE", "-%skin%\nchip,1,1\n@NONFILE\n", Outcome::NoColorChip, -1},
        {"@BUFFEREXPORT", "-%skin%\nchip,1,1\n@BUFFEREXPORT\n", Outcome::Ok, -2},
        {"@STRING2", "@STRING2\n", Outcome::Ok, -4},
        {"later file of same name", "-%skin%\nc\nc,1,1\nx,1,1\nc,2,2\n@c\n", Outcome::Ok, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(c.text);
        EXPECT_EQ(r.Result.Result, c.outcome);
        EXPECT_EQ(r.Model.ColorChipIndex, c.chip);
        // This message carries no line number, since what is wrong is a line that is absent from
        // the whole file.
        if (c.outcome == Outcome::NoColorChip) {
            EXPECT_EQ(Cp932ToUtf8(DefinitionErrorMessage(r.Result, Messages::Designed())),
                      "setting.txtｴﾗｰ\n@でcolorchipを指定してない");
        }
    }
}

TEST(DefinitionReader, WhatWasReadBeforeABrokenLineStays) {
    // B has three numbers and breaks the reading, so A stays in both the window list and the menu,
    // and C is not reached.
    Read r("-%skin%\nchip,1,1\n@chip\n.A=1,1\n.B=1,2,3\n.C=1,1\n");
    ASSERT_EQ(r.Result.Result, Outcome::LineError);
    ASSERT_EQ(r.Model.WindowList.size(), 1u);
    EXPECT_EQ(r.Menu.size(), 1u);
    EXPECT_EQ(r.Model.FileLists.at(0).size(), 1u);
}

// The window's caption: the definition file's first line without its first two characters.
TEST(DefinitionReader, CaptionFromTheFirstLine) {
    test::TempDir dir;
    const struct {
        const char* Name;
        const char* Bytes;
        // Tells an empty caption from a file that cannot be read: the first is an empty string,
        // the second has no value.
        std::optional<AnsiString> Caption;
    } cases[] = {
        {"a title", "; Sample skin\r\n.Chat = 1,2\r\n", AnsiString("Sample skin")},
        {"two characters", ";;\r\n", AnsiString()},
        {"no line", "", AnsiString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round overwrites the same file. The CR of the line end must not become part of the
        // caption.
        test::WriteFile(dir / "setting.txt", c.Bytes);
        EXPECT_EQ(ReadDefinitionsCaption(dir / "setting.txt"), c.Caption);
    }
    EXPECT_EQ(ReadDefinitionsCaption(dir / "missing.txt"), std::nullopt);
}

}  // namespace
}  // namespace quillon
