// The rows of the bad-input table that concern the settings file and are not already rows
// of ProfileTest: binary junk around the sections the program uses. Reading finds the
// keys, and a write changes its one line and keeps every junk byte.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/LineList.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

struct Row {
    const char* Name;
    std::string Text;   // holds Top=5 in [Main], and no Left
    std::string After;  // the file after Left=3 is written
};

TEST(BadInputTable, SettingsFileWithBinaryJunk) {
    const Row rows[] = {
        {"NUL bytes and high bytes before the section",
         test::Bytes("\0\0\xFF\xFE\x01junk\n[Main]\nTop=5\n"),
         test::Bytes("\0\0\xFF\xFE\x01junk\r\n[Main]\r\nTop=5\r\nLeft=3\r\n")},
        {"junk lines inside the section",
         test::Bytes("[Main]\n\x01\x02\x03\nTop=5\n\xFF\xFF\xFF\n"),
         test::Bytes("[Main]\r\n\x01\x02\x03\r\nTop=5\r\nLeft=3\r\n\xFF\xFF\xFF\r\n")},
        {"a junk section of the same name further on",
         test::Bytes("[Main]\nTop=5\n[Main\0]\nLeft=9\n"),
         test::Bytes("[Main]\r\nTop=5\r\nLeft=3\r\n[Main\0]\r\nLeft=9\r\n")},
        {"a lead byte that hides the closing bracket of a section",
         test::Bytes("[Main\x83]\nTop=1\n[Main]\nTop=5\n"),
         test::Bytes("[Main\x83]\r\nTop=1\r\n[Main]\r\nTop=5\r\nLeft=3\r\n")},
        {"lone CRs and a missing last line end", test::Bytes("\r\r[Main]\rTop=5"),
         test::Bytes("\r\n\r\n[Main]\r\nTop=5\r\nLeft=3\r\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        test::TempDir dir;
        const std::string path = dir / "quillon.ini";
        test::WriteFile(path, row.Text);
        ProfileFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 5);
        EXPECT_EQ(ini.ReadInteger("Main", "Left", 0), 0);
        ini.WriteInteger("Main", "Left", 3);
        EXPECT_EQ(test::ReadFile(path), row.After);
        EXPECT_EQ(ProfileFile(path).ReadInteger("Main", "Left", 0), 3);
    }
}

}  // namespace
}  // namespace quillon
