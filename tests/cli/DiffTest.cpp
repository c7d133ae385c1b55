// quillon --diff on copies of the sample skin: the report, the marked picture, the statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "PngReader.h"
#include "TestSupport.h"
#include "UsageCases.h"
#include "cli/CommandLine.h"
#include "cli/DiffMode.h"
#include "diff/DiffMarks.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// The program beside the shipped definitions, and three copies of the sample skin: A as
// shipped, B with status_frame.bmp negated, C the same as A.
class DiffTest : public testing::Test {
protected:
    // The moved definitions differ from setting.txt in one number: the Dialog's third value, its
    // left edge, goes from 304 to 314. No line is added or removed, so line numbers agree between
    // the two files. Should setting.txt lose that exact text, find gives npos and replace throws
    // std::out_of_range, which fails the tests here instead of letting them compare equal
    // definitions.
    DiffTest() {
        test::CopyProgramFiles(dir.Path());
        test::CopySampleSkin(dir / "A");
        test::CopySampleSkin(dir / "B", true);
        test::CopySampleSkin(dir / "C");
        std::string moved = ReadFile(dir / "setting.txt");
        const std::string dialog = ".Dialog    = 240, 110, 304, 196, 1";
        moved.replace(moved.find(dialog), dialog.size(), ".Dialog    = 240, 110, 314, 196, 1");
        WriteFile(dir / "moved-setting.txt", moved);
    }

    // Runs the mode inside the test process. Both streams are emptied first, so after a second Run
    // in the same test, out and err hold that run's text alone; copy a report before running again
    // if it is still needed.
    int Run(std::vector<std::string> arguments) {
        out.str({});
        err.str({});
        return RunDiff(ParseCommandLine(arguments), dir / "quillon", text, out, err);
    }

    test::TempDir dir;
    NoTextRenderer text;
    std::ostringstream out, err;
};

TEST_F(DiffTest, NamesThePictureTheWindowsAndTheLine) {
    // An assertion, since the marked picture read further down exists only if this run got as far
    // as writing it.
    ASSERT_EQ(Run({"--diff", dir / "A", dir / "B", "--new-definitions", dir / "moved-setting.txt",
                   "-o", dir / "diff.png"}),
              ExitFindings)
        << err.str();
    const std::string report = out.str();
    EXPECT_NE(report.find("picture\tstatus_frame.bmp\tchanged\tpixels=24640 "
                          "line=moved-setting.txt:35\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("window\tStatus\tchanged\t"), std::string::npos) << report;
    EXPECT_NE(report.find("window\tDialog\tmoved\t"), std::string::npos) << report;
    // The same line number stands on both sides because the changed text stays on its line; only
    // the file names differ.
    EXPECT_NE(report.find("line\tmoved-setting.txt:103\tchanged\tdeclares=window window=Dialog "
                          "old=setting.txt:103\n"),
              std::string::npos)
        << report;
    // Nothing else: no other window, picture or line.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 5) << report;

    // Both changes are marked: Status's frame at its corner, and the Dialog's new right edge.
    const Bitmap marks = test::ReadPng(dir / "diff.png");
    // The size is asserted before At is called, so that a picture of another size ends the test
    // here and not with reads at wrong places.
    ASSERT_EQ(marks.Width(), 848);
    ASSERT_EQ(marks.Height(), 564);
    // The mask leaves the top byte out of the comparisons, so they look at the colour alone.
    const Pixel mark = ColorToPixel(MarkColour);
    EXPECT_EQ(marks.At(10, 10) & 0xFFFFFF, mark & 0xFFFFFF);
    // The Dialog is 240 wide, so its right edge moves from 304 + 240 = 544 to 554. Column 549 lies
    // in the strip that only the new position covers, and row 250 lies between its top 196 and its
    // bottom 306.
    EXPECT_EQ(marks.At(304 + 240 + 5, 250) & 0xFFFFFF, mark & 0xFFFFFF);
    // A point away from both changes, without which a picture filled with the mark colour would
    // pass.
    EXPECT_NE(marks.At(700, 500) & 0xFFFFFF, mark & 0xFFFFFF);

    EXPECT_EQ(Run({"--diff", dir / "A", dir / "B", "--new-definitions", dir / "moved-setting.txt",
                   "--json", "-o", dir / "sheet.png", "--side-by-side"}),
              ExitFindings);
    EXPECT_NE(out.str().find("\"same\": false"), std::string::npos);
    EXPECT_NE(
        out.str().find("{\"file\": \"status_frame.bmp\", \"change\": \"changed\", "
                       "\"pixels\": 24640, \"used\": true, \"oldLine\": 35, \"newLine\": 35}"),
        std::string::npos)
        << out.str();
    // Three pictures of the scene's width stand in a row with a gap between neighbours: 3 * 848 =
    // 2544 pixels and two gaps.
    EXPECT_EQ(test::ReadPng(dir / "sheet.png").Width(), 3 * 848 + 2 * SheetGap);
}

TEST_F(DiffTest, IdenticalCopiesListNothing) {
    EXPECT_EQ(Run({"--diff", dir / "A", dir / "C"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Run({"--diff", dir / "A", dir / "C", "--json"}), ExitOk);
    // Position 1 is right after the opening brace: the verdict is the first key, and JSON output
    // is printed even when there is nothing to list.
    EXPECT_EQ(out.str().find("\"same\": true"), 1u) << out.str();
}

// The draft goes into C alone, the new side, so it counts as added. GoogleTest builds a new
// fixture for each test, so the extra file does not reach the test of identical copies.
TEST_F(DiffTest, AnAddedFileThatNothingUses) {
    fs::copy_file(dir / "C/owl.bmp", dir / "C/owl_draft.bmp");
    EXPECT_EQ(Run({"--diff", dir / "A", dir / "C"}), ExitFindings);
    EXPECT_EQ(out.str(), "picture\towl_draft.bmp\tadded\tunused line=setting.txt:28\n");
}

// Either side that cannot be composed ends in status 2, with the reader's message for it.
TEST_F(DiffTest, ABrokenSideIsNamed) {
    const std::string definitions = ReadFile(dir / "setting.txt");
    WriteFile(dir / "broken-setting.txt", definitions + ".Bad=1\n");
    const std::string brokenLine =
        std::to_string(std::count(definitions.begin(), definitions.end(), '\n') + 1);
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    // The case with the broken definitions has to stay last: the check after the loop reads what
    // that run left in err.
    const Case cases[] = {
        {{"--diff", dir / "missing", dir / "A"},
         "quillon: old " + (dir / "missing") + ": The skin folder does not exist"},
        {{"--diff", dir / "A", dir / "B", "--new-definitions", dir / "broken-setting.txt"},
         "quillon: new " + (dir / "B") + ": broken-setting.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(Run(c.arguments), ExitUnreadable);
        EXPECT_EQ(err.str().find(c.said), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // The reader's message names the broken line.
    EXPECT_NE(err.str().find(": " + brokenLine), std::string::npos) << err.str();
}

// Names come from strangers' skins: a file, window or definition file name holding a line
// feed, a tab or an escape sequence neither forges a line of the report nor reaches the
// terminal, and neither does a side's folder in a message.
TEST_F(DiffTest, StrangeNamesCannotForgeLinesOrReachTheTerminal) {
    fs::copy_file(dir / "C/owl.bmp", dir / "C/x\nwindow\tFORGED\tmoved\tpixels=1 box=1x1+0+0.bmp");
    std::string renamed = ReadFile(dir / "setting.txt");
    for (const char* line : {".Dialog ", "*Dialog\n"}) {
        const std::string from(line);
        const std::string to = from.substr(0, 4) + "\x1b[2J" + from.substr(4);
        renamed.replace(renamed.find(from), from.size(), to);
    }
    const std::string definitions = dir / "new\x1b]0;defs\x07.txt";
    WriteFile(definitions, renamed);
    EXPECT_EQ(Run({"--diff", dir / "A", dir / "C", "--new-definitions", definitions}), ExitFindings)
        << err.str();
    const std::string report = out.str();
    for (const char* said : {"picture\tx\\nwindow\\tFORGED\\tmoved\\tpixels=1 box=1x1+0+0.bmp\t",
                             "Dia\\x1B[2Jlog", "line=new\\x1B]0;defs\\x07.txt:"}) {
        EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;
    }
    EXPECT_EQ(report.find("\nwindow\tFORGED"), std::string::npos) << report;
    EXPECT_EQ(report.find_first_of("\x1b\x07"), std::string::npos) << report;
    // Every line is one of the report's kinds with its four fields.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    }

    const std::string missing = dir / "gone\x1b[31m\n";
    EXPECT_EQ(Run({"--diff", missing, dir / "A"}), ExitUnreadable);
    EXPECT_EQ(err.str(), "quillon: old " + (dir / "gone\\x1B[31m\\n") +
                             ": The skin folder does not exist: " + (dir / "gone\\x1B[31m\\n") +
                             "\n");
}

// A marked picture that cannot be written ends in status 2 with the reason, and a FIFO
// that no program reads is never waited on.
TEST_F(DiffTest, AMarkedPictureThatCannotBeWrittenSaysWhy) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "missing/diff.png", dir / "dangling");
    const struct {
        std::string output;
        const char* why;
    } cases[] = {
        {dir.Path(), "Is a directory"},
        {dir / "fifo", "a FIFO that no program reads"},
        {"/dev/full", "No space left on device"},
        {dir / "dangling", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(Run({"--diff", dir / "A", dir / "B", "-o", c.output}), ExitUnreadable);
        const std::string said = err.str();
        EXPECT_EQ(said.find("quillon: The picture cannot be written: " + c.output), 0u) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(out.str(), "");
    }
}

TEST(DiffCommandLine, Usage) {
    // The entries flagged true have one folder or three, ask for --side-by-side without -o, give
    // --render an option that belongs to --diff, or name both modes at once.
    test::ExpectUsage({
        {{"--diff", "a", "b"}, false},
        {{"--diff", "a", "b", "--json", "--set", "noodles", "--size", "640x480", "--mascot"},
         false},
        {{"--diff", "a", "b", "-o", "d.png", "--side-by-side"}, false},
        {{"--diff", "a", "b", "--old-definitions", "o.txt", "--new-definitions", "n.txt"}, false},
        {{"--diff", "a"}, true},
        {{"--diff", "a", "b", "c"}, true},
        {{"--diff", "a", "b", "--side-by-side"}, true},
        {{"--render", "a", "-o", "x.png", "--side-by-side"}, true},
        {{"--render", "a", "-o", "x.png", "--old-definitions", "o.txt"}, true},
        {{"--diff", "a", "b", "--render", "c", "-o", "x.png"}, true},
    });
    // The order of the folders decides the direction of the report: the first is the old side, the
    // second the new one. Swapped, an added picture would count as removed.
    const CommandLine diff = ParseCommandLine({"--diff", "old", "new", "--definitions", "d.txt"});
    EXPECT_EQ(diff.RunMode, CommandLine::Mode::Diff);
    EXPECT_EQ(diff.OldFolder, "old");
    EXPECT_EQ(diff.SkinFolder, "new");
}

}  // namespace
}  // namespace quillon
