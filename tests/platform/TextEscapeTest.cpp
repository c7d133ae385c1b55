/*
 * Checks how text with awkward bytes is made presentable: escaped for a terminal, written as JSON,
 * or cut to a quoted CP932 line. Inputs are paired with their exact output, so a change in how a
 * tested byte is spelled fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextEscape.h"

namespace quillon {
namespace {

TEST(TextEscapeTest, TerminalLinesCannotBeForgedOrSteered) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.bmp", "plain name.bmp"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"esc\x1b[31mred", "esc\\x1B[31mred"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7F"},
        {"c1 \xc2\x9b csi", "c1 \\xC2\\x9B csi"},  // U+009B
        {"not utf-8 \xff\xc3", "not utf-8 \\xFF\\xC3"},
        {"日本語 \xc2\xa0 back\\slash", "日本語 \xc2\xa0 back\\slash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string shown = EscapeForTerminal(c.text);
        EXPECT_EQ(shown, c.shown);
        // The escapes are plain ASCII and bad bytes are spelled out, so even the input ending in
        // 0xFF 0xC3 must come out as valid UTF-8.
        EXPECT_TRUE(IsUtf8(shown));
        EXPECT_EQ(shown.find_first_of("\t\n\r\x1b"), std::string::npos);
    }
}

TEST(TextEscapeTest, JsonStaysUtf8AndKeepsTheExactBytes) {
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(JsonString("日本"), "\"日本\"");
    EXPECT_EQ(JsonString("sk\xff/x"), "\"sk\\ufffd/x\"");
    // Valid UTF-8 gets one member. A text with a bad byte also gets its bytes in hex, because the
    // replacement character alone would lose which byte stood there: slash, 0xFF and tab give
    // 2fff09.
    EXPECT_EQ(JsonMember("path", "/a/b"), "\"path\": \"/a/b\"");
    EXPECT_EQ(JsonMember("path", "/\xff\t"), "\"path\": \"/\\ufffd\\t\", \"pathHex\": \"2fff09\"");
    EXPECT_TRUE(IsUtf8(JsonMember("path", "\xc3\x28\xe2\x82")));
}

TEST(TextEscapeTest, QuotedLinesAreCutAndEscaped) {
    const std::string ellipsis = "\x81\x63";
    const std::string kanji = "\x93\xfa";  // 日 in CP932
    const struct {
        std::string line;
        std::size_t max;
        std::string quoted;
    } cases[] = {
        {"short line", 200, "short line"},
        {std::string(10 << 20, 'x'), 200, std::string(200, 'x') + ellipsis},
        {std::string(200, 'x'), 200, std::string(200, 'x')},
        {"a\tb\x1b", 200, "a\\tb\\x1B"},
        {"ab" + kanji + kanji, 3, "ab" + kanji + ellipsis},  // never half a character
        {"ab\x93", 200, "ab\x93"},                           // a lone lead byte at the end
    };
    for (const auto& c : cases) {
        // Only the first 20 bytes go into the trace, because one input is 10 MiB long.
        SCOPED_TRACE(c.line.substr(0, 20));
        EXPECT_EQ(QuotedCp932Line(c.line, c.max), c.quoted);
    }
}

}  // namespace
}  // namespace quillon
