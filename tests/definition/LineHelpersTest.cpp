#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "definition/LineHelpers.h"
#include "platform/Errors.h"

namespace quillon {
namespace {

TEST(StripComment, RemovesCommentAndBlanks) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"abc // note", "abc"},
        {"// whole line", ""},
        {"  \tabc\r", "abc"},
        {"a/b", "a/b"},
        {"a///b", "a"},
        {"\x81\x40" "abc", "\x81\x40" "abc"},  // a leading full-width space stays
        {std::string("\x01x\x1F", 3), "x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        StripComment(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(RemoveBlanks, RemovesSpacesTabsAndFullWidthSpaces) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a b\tc\x81\x40" "d", "abcd"},
        {"  ", ""},
        {"\x81\x40\x81\x40", ""},
        {"\x81", "\x81"},
        // The second byte of a double-byte character (0x88 0x81) followed by "@" forms the
        // byte pair of a full-width space and goes with it.
        {"\x88\x81\x40", "\x88"},
        {"\x82\xA0 \x82\xA2", "\x82\xA0\x82\xA2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        std::string s = c.in;
        RemoveBlanks(s);
        EXPECT_EQ(s, c.out);
    }
}

enum class Outcome { Value, Convert, Arithmetic };

struct ExprCase {
    const char* text;
    Outcome outcome;
    int value;
};

const ExprCase kExpressions[] = {
    {"", Outcome::Value, 0},
    {"7", Outcome::Value, 7},
    {"$10", Outcome::Value, 16},
    {"0x10+1", Outcome::Value, 17},
    {"2+3*4", Outcome::Value, 14},
    {"20-4-3", Outcome::Value, 13},
    {"7/2", Outcome::Value, 3},
    {"0-7/2", Outcome::Value, -3},
    {"100/7/2", Outcome::Value, 7},
    {"2*3+4*5", Outcome::Value, 26},
    {"0-7", Outcome::Value, -7},
    {"1-", Outcome::Convert, 0},
    {"12+", Outcome::Convert, 0},
    {"+5", Outcome::Convert, 0},
    {"4*-2", Outcome::Convert, 0},
    {"5/0", Outcome::Arithmetic, 0},
    {"1+5/0", Outcome::Arithmetic, 0},
    {"1 + 2", Outcome::Convert, 0},
    {"1++2", Outcome::Convert, 0},
    {"a", Outcome::Convert, 0},
    // Products, sums and differences wrap around in 32 bits.
    {"65536*32768", Outcome::Value, INT32_MIN},
    {"2147483647+1", Outcome::Value, INT32_MIN},
    {"0-2147483647-2", Outcome::Value, INT32_MAX},
    {"65536*65536", Outcome::Value, 0},
};

TEST(EvalExpression, EvaluatesLeftToRightWithTwoLevels) {
    for (const ExprCase& c : kExpressions) {
        SCOPED_TRACE(std::string("expression: \"") + c.text + "\"");
        switch (c.outcome) {
            case Outcome::Value: EXPECT_EQ(EvalExpression(c.text), c.value); break;
            case Outcome::Convert: EXPECT_THROW(EvalExpression(c.text), ConvertError); break;
            case Outcome::Arithmetic:
                EXPECT_THROW(EvalExpression(c.text), ArithmeticError);
                break;
        }
    }
}

}  // namespace
}  // namespace quillon
