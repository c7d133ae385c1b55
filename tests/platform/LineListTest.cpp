#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

namespace quillon {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, SplitsAtEveryLineEndKind) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

TEST(LoadLines, MissingFileAndFolderAreErrorsTheCallerCanCatch) {
    test::TempDir dir;
    EXPECT_THROW(LoadLines(dir / "missing.txt", TextEncoding::Cp932), FileReadError);
    EXPECT_THROW(LoadLines(dir.Path(), TextEncoding::Cp932), FileReadError);
}

TEST(LoadLines, DefinitionFilesInUtf8BecomeCp932) {
    test::TempDir dir;
    // "行目" in UTF-8 with a byte-order mark, and the same text in CP932.
    test::WriteFile(dir / "utf8.txt", "\xEF\xBB\xBF\xE8\xA1\x8C\xE7\x9B\xAE\r\nabc");
    test::WriteFile(dir / "sjis.txt", "\x8D\x73\x96\xDA\nabc");
    const Lines expected = {"\x8D\x73\x96\xDA", "abc"};
    EXPECT_EQ(LoadLines(dir / "utf8.txt", TextEncoding::Definition), expected);
    EXPECT_EQ(LoadLines(dir / "sjis.txt", TextEncoding::Definition), expected);
    // The settings file is taken as it stands.
    EXPECT_EQ(LoadLines(dir / "utf8.txt", TextEncoding::Cp932)[0],
              "\xEF\xBB\xBF\xE8\xA1\x8C\xE7\x9B\xAE");
}

}  // namespace
}  // namespace quillon
