/*
 * Runs StrToInt and StrToIntDef over one table of texts: where a row has a value both must return
 * it, and where it has none the first must throw ConvertError and the second must return the
 * caller's default. A second test checks that the error's message holds the rejected text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/StrToInt.h"

namespace quillon {
namespace {

struct Case {
    const char* text;
    std::optional<int> value;  // nothing: a conversion error
};

// A space may lead but not trail, and the range ends are hard: 0x7FFFFFFF converts, while
// 0x80000000 is an error rather than wrapping to a negative value.
const Case kCases[] = {
    {"0", 0},
    {"7", 7},
    {"  7", 7},
    {"+7", 7},
    {"-7", -7},
    {"$10", 16},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X7FFFFFFF", 2147483647},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483648},
    {"00012", 12},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"7 ", std::nullopt},
    {"\t7", std::nullopt},
    {"1 2", std::nullopt},
    {"12+", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"$G", std::nullopt},
    {"-$10", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"0x80000000", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"1e3", std::nullopt},
    {"abc", std::nullopt},
};

TEST(StrToInt, ConvertsExactlyTheIntegerForms) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
            // No row has the value -99, so a good text that fell back to the default would fail
            // here.
            EXPECT_EQ(StrToIntDef(c.text, -99), *c.value);
        } else {
            EXPECT_THROW(StrToInt(c.text), ConvertError);
            EXPECT_EQ(StrToIntDef(c.text, -99), -99);
        }
    }
}

TEST(StrToInt, ConversionErrorNamesTheText) {
    try {
        StrToInt("12x");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("12x"), std::string::npos);
    }
}

}  // namespace
}  // namespace quillon
