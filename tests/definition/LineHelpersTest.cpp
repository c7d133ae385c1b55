/*
 * Tests three helpers for definition text: tables of bytes fix what StripComment and RemoveBlanks
 * leave of a string they edit in place, and EvalExpression is checked in three ways. A table gives
 * its values and kinds of error, ReferenceEval gives the expected result for random texts, and
 * very long lines must finish within a time limit. The last two go through the Outcome template,
 * which turns a value or an exception into text, so that results and failures compare alike.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "definition/LineHelpers.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"

namespace quillon {
namespace {

TEST(StripComment, RemovesCommentAndBlanks) {
    struct Case {
        std::string in, out;
    };
    // The cut falls at the first "//", so "a///b" leaves "a", while a single slash stays. The trim
    // takes control bytes too: 0x01 and 0x1F go from around the x.
    const Case cases[] = {
        {"abc // note", "abc"},
        {"// whole line", ""},
        {"  \tabc\r", "abc"},
        {"a/b", "a/b"},
        {"a///b", "a"},
        {"\x81\x40"
         "abc",
         "\x81\x40"
         "abc"},  // a leading full-width space stays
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
        {"a b\tc\x81\x40"
         "d",
         "abcd"},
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
    // Compared only in Value rows; the error rows just put 0 here.
    int value;
};

// There is no unary sign: "+5" and "4*-2" lack an operand and fail to convert. Negative values
// come from subtraction, as in "0-7/2", which is 0-3. Of the wrapping rows, 0-2147483647-2 would
// be -2147483649 and comes back as 2147483647.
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
            case Outcome::Value:
                EXPECT_EQ(EvalExpression(c.text), c.value);
                break;
            case Outcome::Convert:
                EXPECT_THROW(EvalExpression(c.text), ConvertError);
                break;
            case Outcome::Arithmetic:
                EXPECT_THROW(EvalExpression(c.text), ArithmeticError);
                break;
        }
    }
}

// The plain reduction the evaluator once was (quadratic in the terms), kept as the
// reference its results must match: tokens split at operators but the last byte, then
// the leftmost operator of a level applied again and again.
int ReferenceEval(std::string_view text) {
    auto isOp = [](char c) { return c == '+' || c == '-' || c == '*' || c == '/'; };
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // Leaving out the last byte keeps a trailing operator inside its operand: "12+" stays one
    // token, which then fails to convert. Writing i + 1 also avoids the unsigned wrap of size() -
    // 1 on empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!isOp(text[i])) continue;
        tokens.emplace_back(text.substr(start, i - start));
        tokens.emplace_back(1, text[i]);
        start = i + 1;
    }
    if (!text.empty()) tokens.emplace_back(text.substr(start));
    if (tokens.empty()) return 0;
    for (const char* level : {"*/", "+-"}) {
        // These bounds give every operator tried a token on both sides.
        for (std::size_t i = 1; i + 1 < tokens.size();) {
            const char op = tokens[i].size() == 1 ? tokens[i][0] : 0;
            if (op == 0 || (op != level[0] && op != level[1])) {
                ++i;
                continue;
            }
            // 64 bits hold any product of two 32-bit operands, so the arithmetic itself cannot
            // overflow.
            const std::int64_t a = StrToInt(tokens[i - 1]);
            const std::int64_t b = StrToInt(tokens[i + 1]);
            std::int64_t v = 0;
            if (op == '/') {
                // INT_MIN / -1 is 2147483648, one more than an int holds, so it counts as an
                // arithmetic error instead of wrapping.
                if (b == 0 || (a == INT_MIN && b == -1)) throw ArithmeticError("Division by zero");
                v = a / b;
            } else {
                v = op == '*' ? a * b : op == '+' ? a + b : a - b;
            }
            // Keeps the low 32 bits: 65536*32768 is 2147483648 and becomes -2147483648. The result
            // goes back as text, to be the left operand of the next step.
            tokens[i - 1] =
                std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            // Starting over keeps the order left to right: 20-4-3 becomes 16-3, then 13.
            i = 1;
        }
    }
    // A lone operand is first converted here, so "a" fails at this point.
    return StrToInt(tokens[0]);
}

// A value, or the kind of error, as one text.
template <typename Eval>
std::string Outcome(Eval eval, const std::string& text) {
    try {
        return std::to_string(eval(text));
    } catch (const ConvertError&) {
        return "ConvertError";
    } catch (const ArithmeticError&) {
        return "ArithmeticError";
    }
}

TEST(EvalExpression, AgreesWithThePlainReductionOnRandomExpressions) {
    // A fixed seed gives the same expressions on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // The operators stand twice to come up more often.
    const std::string alphabet = "0123456789+-*/+-*/$x 0a";
    for (int n = 0; n < 8000; ++n) {
        std::string text(random() % 30, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        SCOPED_TRACE(text);
        ASSERT_EQ(Outcome(EvalExpression, text), Outcome(ReferenceEval, text));
    }
}

TEST(EvalExpression, AHundredThousandTermsTakeNoTime) {
    // "8/4*3-5" is 1; 25,000 of them and a last 0 make 100,001 terms, 200 kB.
    std::string line;
    for (int i = 0; i < 25000; ++i) line += "8/4*3-5+";
    struct Case {
        std::string text;
        std::string outcome;
    };
    // The repeated part ends in "+", so each tail supplies the missing last term.
    const Case cases[] = {
        {line + "0", "25000"},
        {line + "7*0-0/1", "25000"},
        {line + "1/0", "ArithmeticError"},
        {line + "x", "ConvertError"},
        {"x+" + line + "1/0", "ArithmeticError"},  // products go first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(c.text.size() - 10));
        // Seconds for what takes milliseconds: only a quadratic evaluation fails this.
        EXPECT_EQ(test::WithinSeconds(5, [&] { return Outcome(EvalExpression, c.text); }),
                  c.outcome);
    }
}

}  // namespace
}  // namespace quillon
