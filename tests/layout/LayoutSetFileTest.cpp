/*
 * These tests run layout-set sections of settings text through the reader, the writer and the
 * section filter, and compare the results exactly. Text goes in either through SplitLines and
 * ReadLayoutSets, or by way of a file in a temporary folder, where ProfileFile and WriteLayoutSet
 * change it before ReadLayoutSetsFromFile reads it back. Set numbers in the text count from 1 and
 * array places from 0, so [Set3] is sets[2] and WriteLayoutSet with 2 writes [Set3]. A broken line
 * is reported only by a false result, and what was read before it stays in the array.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "layout/LayoutSetFile.h"
#include "platform/LineList.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

// Returns the sets even when reading stopped early, so a test can look at what was kept; the flag
// is for those that also ask whether the end was reached.
LayoutSetArray Read(std::string_view text, bool* complete = nullptr) {
    LayoutSetArray sets;
    bool ok = ReadLayoutSets(SplitLines(text), sets);
    if (complete) *complete = ok;
    return sets;
}

TEST(LayoutSetReader, ReadsSetSectionsIntoTheirSets) {
    bool complete = false;
    // Set3 has text after its last number, which must not spoil the value. The 7 in Set1 checks
    // that a nonzero number other than 1 also counts as shown.
    LayoutSetArray sets = Read(
        "[Main]\r\nChat=1,1,1\r\n"
        "[Set3]\r\nChat=10,20,1 // moved by hand\r\nStatus=-12,40,0\r\n"
        "[Set1]\r\nChat=5,6,7\r\n"
        "[Set0]\r\nChat=7,7,1\r\n[Set10]\r\nChat=8,8,1\r\n"
        "[set4]\r\nChat=9,9,1\r\n"
        "[Set9]\r\nNo equals sign here\r\nBar=0,0,0\r\n",
        &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(sets[2].at("Chat"), (WindowDataSet{10, 20, true}));
    EXPECT_EQ(sets[2].at("Status"), (WindowDataSet{-12, 40, false}));
    EXPECT_EQ(sets[0].at("Chat"), (WindowDataSet{5, 6, true}));
    EXPECT_EQ(sets[8].at("Bar"), (WindowDataSet{0, 0, false}));
    // A section name's case does not matter, as for every other reader of the file.
    EXPECT_EQ(sets[3].at("Chat"), (WindowDataSet{9, 9, true}));
    // Sections Set0, Set10 and Main hold no user set.
    EXPECT_EQ(sets[9].size(), 0u);
    EXPECT_EQ(sets[10].size(), 0u);
    // The five are Chat and Status in Set3 and one entry each in Set1, Set4 and Set9. The sum
    // catches an entry of Main, Set0 or Set10 that landed in a set not looked at above.
    std::size_t total = 0;
    for (const auto& set : sets) total += set.size();
    EXPECT_EQ(total, 5u);
}

// The layout sets are found where the settings file's reader finds its sections: what the
// window saves into a section written by hand is read back.
TEST(LayoutSetReader, FindsSectionsAsTheSettingsFileDoes) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"lower case", "[set1]\r\nDialog=10,10,1\r\n"},
        {"upper case", "[SET1]\r\nDialog=10,10,1\r\n"},
        {"blanks inside the brackets", "[ \tSet1\v ]\r\nDialog=10,10,1\r\n"},
        {"a tab before the header", "[Main]\r\nTop=1\r\n\t[Set1]\r\nDialog=10,10,1\r\n"},
        {"a tab before the key", "[Set1]\r\n\tDialog =10,10,1\r\n"},
        {"bare CR line ends", "[Main]\rTop=1\r[Set1]\rDialog=10,10,1\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "quillon.ini";
        test::WriteFile(path, c.text);
        ProfileFile ini(path);
        // The settings file's own reader must find the key first; otherwise the comparison with
        // the layout reader below would mean nothing.
        ASSERT_EQ(ini.ReadString("Set1", "Dialog", "-"), "10,10,1");
        std::vector<vWindow> windows(1);
        windows[0].Name = "Status";
        windows[0].Left = 3;
        windows[0].Top = 4;
        // Writes only Status, into [Set1]. Dialog is not among the windows, so finding it
        // afterwards shows that saving leaves entries of other names alone.
        WriteLayoutSet(ini, 0, windows);
        LayoutSetArray sets;
        EXPECT_TRUE(ReadLayoutSetsFromFile(path, sets));
        EXPECT_EQ(sets[0].at("Dialog"), (WindowDataSet{10, 10, true}));
        EXPECT_EQ(sets[0].at("Status"), (WindowDataSet{3, 4, false}));
        EXPECT_EQ(sets[0].size(), 2u);
    }
}

// What a page may publish of a settings file: the nine sets, found by the same reader,
// and nothing of the other sections, whatever ends the lines or stands before a header.
TEST(LayoutSetSections, OnlyTheNineSetsWhereverTheReaderFindsThem) {
    // The expected texts end every line with CR LF even where the input had a bare CR, while
    // whatever stands before a kept header, such as a tab, stays as it was.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain", "[Main]\r\nOpenDir1=/home/u\r\n[Set2]\r\nA=1,2,1\r\n[Set10]\r\nB=1,1,1\r\n",
         "[Set2]\r\nA=1,2,1\r\n"},
        {"bare CR line ends", "[Main]\rOpenDir1=/home/u\r[set2]\rA=1,2,1\r",
         "[set2]\r\nA=1,2,1\r\n"},
        {"a bare CR before [Main]", "[Set1]\r\nA=1,2,1\r[Main]\r\nOpenDir1=/home/u\r\n",
         "[Set1]\r\nA=1,2,1\r\n"},
        {"a tab before a set after [Main]",
         "[Main]\r\nOpenDir1=/home/u\r\n\t[Set2]\r\nA=1,2,1\r\n[Main2]\r\nZ=1\r\n",
         "\t[Set2]\r\nA=1,2,1\r\n"},
        {"a set whose number does not read", "[SetX]\r\nA=1,2,1\r\n", ""},
        {"lines before any section", "OpenDir1=/home/u\r\n[Set9]\r\n", "[Set9]\r\n"},
        {"control characters before a header, as the reader of the sets skips them",
         "[Main]\r\nA=1\r\n\x01\x02[Set2] // mine\r\nA=1,2,1\r\n",
         "\x01\x02[Set2] // mine\r\nA=1,2,1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserLayoutSetSections(c.text), c.expected);
    }
}

TEST(LayoutSetReader, StopsSilentlyAtTheFirstBrokenLineKeepingWhatWasRead) {
    struct Case {
        const char* name;
        const char* text;
        // A value is taken field by field from the left, and the fields read before the fault are
        // kept: "10,x,1" leaves left 10, top 0 and not shown. With no comma at all not even the
        // left is stored.
        WindowDataSet chat;  // what set 0 holds for Chat afterwards
        bool laterRead;      // whether the line after the broken one was read
    };
    const Case cases[] = {
        {"one comma", "[Set1]\nChat=10,20\nLater=1,1,1\n", {10, 0, false}, false},
        {"no comma", "[Set1]\nChat=10\nLater=1,1,1\n", {0, 0, false}, false},
        {"bad top", "[Set1]\nChat=10,x,1\nLater=1,1,1\n", {10, 0, false}, false},
        {"bad shown", "[Set1]\nChat=10,20,yes\nLater=1,1,1\n", {10, 20, false}, false},
        {"header without ]", "[Set1]\nChat=1,2,1\n[Set2\nLater=1,1,1\n", {1, 2, true}, false},
        {"header not a number", "[Set1]\nChat=1,2,1\n[Setx]\nLater=1,1,1\n", {1, 2, true}, false},
        {"fine", "[Set1]\nChat=1,2,1\nLater=1,1,1\n", {1, 2, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool complete = true;
        LayoutSetArray sets = Read(c.text, &complete);
        EXPECT_EQ(complete, c.laterRead);
        const auto chat = sets[0].find("Chat");
        // A default WindowDataSet in the table means that there must be no entry at all. That
        // works because no row expects a stored entry of 0,0 and hidden.
        if (c.chat == WindowDataSet{}) {
            EXPECT_EQ(chat, sets[0].end());
        } else {
            ASSERT_NE(chat, sets[0].end());
            EXPECT_EQ(chat->second, c.chat);
        }
        // Set 1 is counted as well because in the row with the unclosed [Set2 header, a reader
        // that accepted it would put Later there and not in set 0.
        EXPECT_EQ(sets[0].count("Later") + sets[1].count("Later"), c.laterRead ? 1u : 0u);
    }
}

TEST(LayoutSetReader, MissingFileReadsNothing) {
    test::TempDir dir;
    LayoutSetArray sets;
    // A missing file gives the same false as a reading that stopped early, so the result alone
    // does not tell the two apart.
    EXPECT_FALSE(ReadLayoutSetsFromFile(dir / "none.ini", sets));
    for (const auto& set : sets) EXPECT_TRUE(set.empty());
}

TEST(LayoutSetWriter, WritesOneSectionInTheExactFormatAndReadsBack) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    test::WriteFile(path, "[Set3]\r\nGone=1,1,1\r\n");
    std::vector<vWindow> windows(2);
    windows[0].Name = "Chat";
    windows[0].Left = -12;
    windows[0].Top = 40;
    windows[0].Visible = true;
    windows[1].Name = "\x83\x41\x83\x43";  // a Japanese name in CP932
    windows[1].Left = 3;
    windows[1].Top = 4;
    ProfileFile ini(path);
    WriteLayoutSet(ini, 2, windows);
    // The old key stays first and the new ones follow in the order of the windows, with shown
    // written as 1 or 0. The CP932 name must come out byte for byte, not converted to UTF-8.
    EXPECT_EQ(test::ReadFile(path),
              "[Set3]\r\nGone=1,1,1\r\nChat=-12,40,1\r\n\x83\x41\x83\x43=3,4,0\r\n");
    LayoutSetArray sets;
    EXPECT_TRUE(ReadLayoutSetsFromFile(path, sets));
    EXPECT_EQ(sets[2].at("Chat"), (WindowDataSet{-12, 40, true}));
    EXPECT_EQ(sets[2].at("\x83\x41\x83\x43"), (WindowDataSet{3, 4, false}));
    EXPECT_EQ(sets[2].at("Gone"), (WindowDataSet{1, 1, true}));
}

}  // namespace
}  // namespace quillon
