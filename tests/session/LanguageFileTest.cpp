// Reading language.txt into names and numbered texts, and the language file that ships
// with the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"
#include "session/LanguageFile.h"

namespace quillon {
namespace {

using Table = std::map<AnsiString, AnsiString>;

// Every language has the designed entries and the texts that came after them.
constexpr std::size_t kEntryCount = FirstMoreTextEntry + MoreTextCount;
// Position of this text in a language's whole numbering. The enum counts the later texts from 0,
// so the start of their block is added; the menu table below indexes the list of all entries and
// needs the full number.
constexpr int kEditPictureEntry = FirstMoreTextEntry + static_cast<int>(MoreText::EditPicture);
constexpr int kCopyLineEntry = FirstMoreTextEntry + static_cast<int>(MoreText::CopyLine);

// Each case runs a text through SplitLines and ReadLanguageLines and compares both results: the
// section names in file order, and the table whose key is the section name followed by a counter.
// Whole containers are compared, so a surplus entry fails as well as a missing one.
TEST(LanguageFile, ReadingTable) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<AnsiString> names;
        Table table;
    };
    // In the blank-line case CR LF, a single LF and a single CR all end a line, and empty lines
    // take no number, so x, y and z get 0, 1 and 2. In the repeated-name case the second #A
    // restarts at 0 and replaces only A0, while Names lists A twice. A bare # gives an empty name,
    // so its first text has the key 0.
    const Case cases[] = {
        {"empty file", "", {}, {}},
        {"one section",
         "#English\nQuillon\n&File\n",
         {"English"},
         {{"English0", "Quillon"}, {"English1", "&File"}}},
        {"lines before the first section belong to non",
         "stray\nmore\n#A\nx\n",
         {"A"},
         {{"non0", "stray"}, {"non1", "more"}, {"A0", "x"}}},
        {"blank lines are not counted",
         "#A\r\n\r\nx\n\n\ny\r\rz\r\n",
         {"A"},
         {{"A0", "x"}, {"A1", "y"}, {"A2", "z"}}},
        {"texts kept as they are",
         "#A\n  padded  \n// no comment\n\t\n",
         {"A"},
         {{"A0", "  padded  "}, {"A1", "// no comment"}, {"A2", "\t"}}},
        {"the counter starts again",
         "#A\na0\na1\n#B\nb0\n",
         {"A", "B"},
         {{"A0", "a0"}, {"A1", "a1"}, {"B0", "b0"}}},
        {"a name twice: later entries win, earlier ones stay",
         "#A\nx0\nx1\nx2\n#A\ny0\n",
         {"A", "A"},
         {{"A0", "y0"}, {"A1", "x1"}, {"A2", "x2"}}},
        {"name is the rest of the line, unchanged",
         "# Two words \n##x\n#\nv\n",
         {" Two words ", "#x", ""},
         {{"0", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LanguageFileContent content = ReadLanguageLines(SplitLines(c.text));
        EXPECT_EQ(content.Names, c.names);
        EXPECT_EQ(content.Table, c.table);
    }
}

// Runs past ten entries because the keys are plain concatenations: the tenth text must be L9 and
// the twelfth L11. Entries below builds its keys with std::to_string and would not find a padded
// L09.
TEST(LanguageFile, NumbersAreDecimalWithoutLeadingZeros) {
    std::string text = "#L\n";
    for (int i = 0; i < 12; ++i) text += "t" + std::to_string(i) + "\n";
    const LanguageFileContent content = ReadLanguageLines(SplitLines(text));
    EXPECT_EQ(content.Table.at("L11"), "t11");
    EXPECT_EQ(content.Table.at("L9"), "t9");
    EXPECT_FALSE(content.Table.contains("L09"));
}

// The file that ships beside the executable, from the source tree.
std::string ShippedLanguageFile() { return test::SourcePath("data/language.txt"); }

// Parses the file anew at each call. The texts stay in code page 932, so the Japanese test
// converts the captions before comparing them with UTF-8 literals.
LanguageFileContent ReadShipped() {
    return ReadLanguageLines(LoadLines(ShippedLanguageFile(), TextEncoding::Definition));
}

// Entries of one language, from 0 on, until the first missing number.
std::vector<AnsiString> Entries(const LanguageFileContent& content, const AnsiString& name) {
    std::vector<AnsiString> entries;
    // No upper bound is needed, as the table is finite and a missing key ends the loop. A gap
    // hides everything behind it: with numbers 0, 1 and 3 the result holds two texts. Callers that
    // check the size therefore check for gaps as well.
    for (int i = 0;; ++i) {
        const auto found = content.Table.find(name + std::to_string(i));
        if (found == content.Table.end()) return entries;
        entries.push_back(found->second);
    }
}

TEST(ShippedLanguageFile, EnglishFirstThenJapaneseWithAllEntries) {
    const LanguageFileContent content = ReadShipped();
    EXPECT_EQ(content.Names, (std::vector<AnsiString>{"English", "Japanese"}));
    for (const AnsiString& name : content.Names) {
        SCOPED_TRACE(name);
        // Blank lines take no number, so a text left empty in the file would move the later ones
        // up by one and leave the list one short.
        EXPECT_EQ(Entries(content, name).size(),
                  static_cast<std::size_t>(FirstMoreTextEntry + MoreTextCount));
    }
    // Nothing but the two languages (and the lines before them) is in the file.
    for (const auto& [key, text] : content.Table) {
        EXPECT_TRUE(key.starts_with("English") || key.starts_with("Japanese") ||
                    key.starts_with("non"))
            << key;
    }
}

TEST(ShippedLanguageFile, JapaneseHoldsTheDesignedTexts) {
    // The index is the entry number. The 34 captions take 0 to 33, so the messages start at 34.
    static const char* const kDesigned[34] = {"Quillon",
                                              "ファイル(&F)",
                                              "開く(&O)...",
                                              "開く２(&W)...",
                                              "終了(&Q)",
                                              "オプション(&O)",
                                              "背景(&H)...",
                                              "ファイルチェック(&C)",
                                              "ﾑﾅｯｸたん(&M)",
                                              "表示文字(&D)",
                                              "スーン（・∀・）(&Z)",
                                              "再読込(&R)",
                                              "表示(&V)",
                                              "セット(&S)",
                                              "セーブ(&S)",
                                              "いつもの",
                                              "焼きビーフン",
                                              "セット１",
                                              "セット２",
                                              "セット３",
                                              "セット４",
                                              "セット５",
                                              "セット６",
                                              "セット７",
                                              "セット８",
                                              "セット９",
                                              "（・∀・）ｽﾝｽﾝｽ-ﾝ♪ ( ﾟдﾟ)ﾊｯ!",
                                              "おぷちょん(&O)",
                                              "常に最前面(&W)",
                                              "閉じる(&C)",
                                              "2倍(&2)",
                                              "4倍(&4)",
                                              "6倍(&6)",
                                              "8倍(&8)"};
    const std::vector<AnsiString> japanese = Entries(ReadShipped(), "Japanese");
    // Stops the test on a wrong count, since the loops below index up to the last entry without a
    // check of their own.
    ASSERT_EQ(japanese.size(), static_cast<std::size_t>(FirstMoreTextEntry + MoreTextCount));
    for (int i = 0; i < 34; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cp932ToUtf8(japanese[i]), kDesigned[i]);
    }
    // The messages are the program's own designed message table.
    const Messages designed = Messages::Designed();
    for (int i = 0; i < MessageCount; ++i) {
        SCOPED_TRACE(34 + i);
        EXPECT_EQ(japanese[34 + i], designed[i]);
    }
    for (int i = 0; i < MoreTextCount; ++i) {
        SCOPED_TRACE(FirstMoreTextEntry + i);
        EXPECT_EQ(japanese[FirstMoreTextEntry + i], designed.MoreTexts[i]);
    }
}

TEST(ShippedLanguageFile, EnglishCaptionsHaveDistinctAcceleratorsPerMenu) {
    const std::vector<AnsiString> english = Entries(ReadShipped(), "English");
    ASSERT_EQ(english.size(), static_cast<std::size_t>(FirstMoreTextEntry + MoreTextCount));
    EXPECT_EQ(english[0], "Quillon");
    // The entries that stand together in one menu or on one menu bar.
    const std::vector<std::vector<int>> menus = {
        {1, 5, 10, 11, 12, 13},           // main menu bar
        {2, 3, 4},                        // File
        {6, 7, 8, 9, kEditPictureEntry},  // Options
        {14},                             // Set: the only item with an accelerator
        {27, 30, 31, 32, 33},             // zoom window's menu bar
        {28, 29},                         // zoom window's options
        {kCopyLineEntry},                 // the zoom line's context menu
    };
    // The set of used keys starts empty for each menu, so a letter may serve in several menus but
    // only once within one.
    for (const std::vector<int>& menu : menus) {
        std::set<char> keys;
        for (int entry : menu) {
            SCOPED_TRACE(testing::Message() << "entry " << entry << " " << english[entry]);
            const AnsiString& caption = english[entry];
            const std::size_t amp = caption.find('&');
            // The order matters: without a marker amp would be npos, and a marker at the very end
            // would leave no accelerator to read. The search for a second marker then rejects a
            // doubled ampersand too.
            ASSERT_NE(amp, AnsiString::npos);
            ASSERT_LT(amp + 1, caption.size());
            EXPECT_EQ(caption.find('&', amp + 1), AnsiString::npos);
            // Lower case makes F and f count as the same key. The cast to unsigned char is needed
            // because std::tolower and std::isalnum are undefined for negative values other than
            // EOF, which bytes above 0x7F become where char is signed.
            const char key =
                static_cast<char>(std::tolower(static_cast<unsigned char>(caption[amp + 1])));
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key)));
            EXPECT_TRUE(keys.insert(key).second) << "accelerator used twice: " << key;
        }
    }
    // Texts without accelerators: the set items, the zoom caption and the messages.
    for (int entry = 15; entry <= 26; ++entry)
        EXPECT_EQ(english[entry].find('&'), AnsiString::npos);
    // Covers the whole range, messages and later texts included. The number is streamed into the
    // failure, as no trace is set here.
    for (int entry = 0; entry < FirstMoreTextEntry + MoreTextCount; ++entry)
        EXPECT_FALSE(english[entry].empty()) << entry;
}

}  // namespace
}  // namespace quillon
