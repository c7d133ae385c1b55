/*
 * Exercises the conversions between CP932 and UTF-8 and the guess at which of the two a text is
 * in. Tables of byte strings pin down single cases, including how bad input is replaced; further
 * tests send texts there and back, feed in random bytes and convert from four threads at once.
 * IsPlainlyUtf8 and DefinitionTextToCp932 belong together: text found to be UTF-8 is transcoded,
 * while other text passes through byte for byte. The Japanese literals rely on this source being
 * compiled as UTF-8.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"

namespace quillon {
namespace {

// These are std::string objects so that the tables can join them to literals with +.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kFffd = "\xEF\xBF\xBD";

struct Conversion {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(CodePageTest, Cp932ToUtf8) {
    // A bad byte costs one U+FFFD and nothing after it: in "\x81 x" the blank cannot be a second
    // byte, so 0x81 alone is replaced and the blank is kept. Half-width katakana go from one byte
    // to three, and 0x5C after a lead byte is half of a character, not a backslash.
    const Conversion cases[] = {
        {"empty", "", ""},
        {"ascii", "Width=848\\x", "Width=848\\x"},
        {"half-width katakana", "setting.txt\xB4\xD7\xB0", "setting.txtｴﾗｰ"},
        {"kanji", "\x8D\x73\x96\xDA", "行目"},
        {"second byte equal to a backslash", "\x83\x5C\x95\x5C", "ソ表"},
        {"full-width letters", "\x82\x60\x82\x81", "Ａａ"},
        {"lone lead byte at the end", "ab\x83", "ab" + kFffd},
        {"lead byte before a blank", "\x81 x", kFffd + " x"},
        {"bytes without a character", "\x80|\xA0|\xFD|\xFF",
         kFffd + "|" + kFffd + "|" + kFffd + "|" + kFffd},
        {"good text after a bad byte", "\xFF\x8D\x73", kFffd + "行"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp932ToUtf8(c.input), c.expected);
    }
}

TEST(CodePageTest, Utf8ToCp932) {
    const Conversion cases[] = {
        {"empty", "", ""},
        {"ascii", "[Main]\r\n", "[Main]\r\n"},
        {"japanese", "画像サイズが違います！",
         "\x89\xE6\x91\x9C\x83\x54\x83\x43\x83\x59\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81"
         "\x49"},
        {"half-width katakana", "ｴﾗｰ", "\xB4\xD7\xB0"},
        {"no CP932 form",
         "a\xC3\xA9"
         "b\xE2\x82\xAC"
         "c\xF0\x9F\x98\x80",
         "a?b?c?"},
        {"malformed bytes",
         "a\xFF"
         "b\xC0\xAF"
         "c",
         "a?b??c"},
        {"truncated sequence at the end", "x\xE3\x81", "x??"},
        {"surrogate", "\xED\xA0\x80!",
         "??"
         "?!"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp932(c.input), c.expected);
    }
}

TEST(CodePageTest, JapaneseTextsGoBothWays) {
    const std::string texts[] = {"imgディレクトリのファイルが開けない", "チェックを続けますか？",
                                 "セット１", "ソーセージ表示", "iniファイル書き込みエラーだよん"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        AnsiString cp932 = Utf8ToCp932(text);
        // A lost character would show as an ASCII "?". The texts hold only the full-width form,
        // and a CP932 second byte starts at 0x40, so 0x3F cannot turn up inside a pair.
        EXPECT_EQ(cp932.find('?'), std::string::npos);
        EXPECT_EQ(Cp932ToUtf8(cp932), text);
    }
}

TEST(CodePageTest, LongTextsConvertWhole) {
    // Longer than any internal buffer, so the conversion has to resume several times.
    std::string utf8;
    // One round is 10 bytes in UTF-8 and 2 + 2 + 1 + 1 = 6 in CP932, so the text has 50,000 and
    // 30,000 bytes. The mixed widths make a character cut in two at a buffer's end likely to show.
    for (int i = 0; i < 5000; ++i) utf8 += "行目ｴa";
    AnsiString cp932 = Utf8ToCp932(utf8);
    EXPECT_EQ(cp932.size(), 5000u * 6);
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
}

TEST(CodePageTest, IsPlainlyUtf8) {
    // Pure ASCII counts as false since it reads the same in both encodings. A byte-order mark
    // decides for UTF-8 even when what follows is CP932; without one the whole text has to be well
    // formed, so F4 8F BF BF (U+10FFFF) passes and F4 90 80 80, one code point higher, does not.
    const struct {
        const char* name;
        std::string bytes;
        bool expected;
    } cases[] = {
        {"empty", "", false},
        {"ascii only", "Width=848\r\n", false},
        {"byte-order mark alone", kBom, true},
        {"byte-order mark before CP932", kBom + "\x8D\x73", true},
        {"japanese in UTF-8", "// 行目\r\n", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"CP932 half-width katakana", "setting.txt\xB4\xD7\xB0", false},
        {"CP932 kanji", "\x8D\x73\x96\xDA", false},
        {"CP932 with backslash trail bytes", "\x83\x5C\x95\x5C", false},
        {"CP932 message", "\x89\xE6\x91\x9C\x83\x54\x83\x43\x83\x59\x82\xAA\x88\xE1", false},
        {"overlong", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated", "ok \xE8\xA1", false},
        {"stray continuation byte", "\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainlyUtf8(c.bytes), c.expected);
    }
}

TEST(CodePageTest, TypicalCp932LinesAreNotTakenForUtf8) {
    const std::string lines[] = {
        "setting.txtｴﾗｰ", "%d行目", "//ウィンドウ設定",      "[セット３]", "ﾁｬｯﾄ=10,20,1",
        "表示(&V)",       "ソ",     "画像サイズが違います！"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        AnsiString cp932 = Utf8ToCp932(line);
        // Had the conversion left the line unchanged, the checks below would be looking at UTF-8
        // and prove nothing about CP932.
        ASSERT_NE(cp932, line);
        EXPECT_FALSE(IsPlainlyUtf8(cp932));
        EXPECT_EQ(DefinitionTextToCp932(cp932), cp932);
    }
}

TEST(CodePageTest, DefinitionTextToCp932) {
    // The mark settles the encoding before the bytes are judged, so 0xFF after it becomes "?"
    // where the same text without a mark would stay as it is.
    const Conversion cases[] = {
        {"ascii stays", "[main]\nx=1", "[main]\nx=1"},
        {"byte-order mark dropped", kBom + "x=1", "x=1"},
        {"UTF-8 transcoded", "//行目", "//\x8D\x73\x96\xDA"},
        {"UTF-8 with mark transcoded", kBom + "ｴﾗｰ", "\xB4\xD7\xB0"},
        {"CP932 stays", "//\x8D\x73\x96\xDA", "//\x8D\x73\x96\xDA"},
        {"broken UTF-8 after a mark", kBom + "a\xFF", "a?"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefinitionTextToCp932(c.input), c.expected);
    }
}

// IsPlainlyUtf8 is false for pure ASCII, which is well-formed UTF-8 all the same, so ASCII is
// accepted here first. The cast matters where char is signed: 0x80 and above would be negative
// there and pass as ASCII.
bool IsWellFormedUtf8(const std::string& s) {
    bool ascii = true;
    for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    return ascii || IsPlainlyUtf8(s);
}

TEST(CodePageTest, RandomBytesNeverBreakTheConversions) {
    // The fixed seed gives the same bytes on each run, so a failing round number can be
    // reproduced. Lengths run from 0 to 63.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        SCOPED_TRACE(round);
        const std::string utf8 = Cp932ToUtf8(bytes);
        EXPECT_TRUE(IsWellFormedUtf8(utf8));
        // Every byte or character of the input comes back as one character of its size.
        EXPECT_EQ(Utf8ToCp932(utf8).size(), bytes.size());
        (void)Utf8ToCp932(bytes);
        (void)DefinitionTextToCp932(bytes);
    }
}

TEST(CodePageTest, ThreadsConvertIndependently) {
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so the references stay good; each thread
    // counts in its own element and needs no lock. The index is captured by value because the loop
    // goes on changing it.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                if (Cp932ToUtf8(Utf8ToCp932("セット" + std::to_string(t))) !=
                    "セット" + std::to_string(t)) {
                    ++failures[t];
                }
            }
        });
    }
    // The counts may be read only after the threads are done, and destroying a thread that was not
    // joined ends the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quillon
