// The rows of the bad-input table that concern the layout-set sections of the settings
// file: junk, lines of a megabyte, duplicate sections and set numbers at the ends of the
// int range. Reading never fails loudly: it keeps what it read and says whether it stopped.
#include <gtest/gtest.h>

#include <climits>

#include "TestSupport.h"
#include "layout/LayoutSetFile.h"
#include "platform/LineList.h"

namespace quillon {
namespace {

struct Row {
    const char* Name;
    std::string Text;
    bool Complete;                                 // read to the end
    std::map<AnsiString, WindowDataSet> FirstSet;  // set 0 ("Set1") afterwards
    std::size_t Total;                             // entries over all sets
};

std::vector<Row> Rows() {
    const std::string mega(1 << 20, '7');
    const std::string megaName(1 << 20, 'N');
    return {
        {"duplicate sections: the later lines win, the earlier names stay",
         "[Set1]\r\nA=1,2,1\r\nB=3,4,0\r\n[Set2]\r\nA=9,9,1\r\n[Set1]\r\nA=5,6,0\r\n",
         true,
         {{"A", {5, 6, false}}, {"B", {3, 4, false}}},
         3},
        {"binary junk without an equals sign is passed over",
         test::Bytes("[Set1]\r\n\x01\xFF\x80junk\0\x7F\r\nA=1,2,1\r\n"),
         true,
         {{"A", {1, 2, true}}},
         1},
        {"binary junk with an equals sign stops the reading",
         "[Set1]\r\nA=1,2,1\r\n\xFF=\x01\x02\r\nB=1,1,1\r\n",
         false,
         {{"A", {1, 2, true}}},
         1},
        {"a name of a megabyte",
         "[Set1]\r\n" + megaName + "=1,2,1\r\n",
         true,
         {{megaName, {1, 2, true}}},
         1},
        {"a value of a megabyte stops the reading",
         "[Set1]\r\nA=1,2,1\r\nB=" + mega + ",1,1\r\nC=1,1,1\r\n",
         false,
         {{"A", {1, 2, true}}},
         1},
        {"a section number of a megabyte stops the reading",
         "[Set1]\r\nA=1,2,1\r\n[Set" + mega + "]\r\nB=1,1,1\r\n",
         false,
         {{"A", {1, 2, true}}},
         1},
        {"places at the ends of the int range",
         "[Set1]\r\nA=2147483647,-2147483648,-1\r\n",
         true,
         {{"A", {INT_MAX, INT_MIN, true}}},
         1},
        {"set number -2147483648 names no set", "[Set-2147483648]\r\nA=1,2,1\r\n", true, {}, 0},
        {"set number 2147483647 names no set", "[Set2147483647]\r\nA=1,2,1\r\n", true, {}, 0},
        {"set number in hexadecimal", "[Set$1]\r\nA=1,2,1\r\n", true, {{"A", {1, 2, true}}}, 1},
        {"a lone CR and NUL bytes end lines and stay in names",
         test::Bytes("[Set1]\rA\0B=1,2,1\r"),
         true,
         {{std::string("A\0B", 3), {1, 2, true}}},
         1},
    };
}

TEST(BadInputTable, LayoutSetSections) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.Name);
        LayoutSetArray sets;
        EXPECT_EQ(ReadLayoutSets(SplitLines(row.Text), sets), row.Complete);
        EXPECT_EQ(sets[0], row.FirstSet);
        std::size_t total = 0;
        for (const auto& set : sets) total += set.size();
        EXPECT_EQ(total, row.Total);
        EXPECT_TRUE(sets[9].empty());
        EXPECT_TRUE(sets[10].empty());
    }
}

}  // namespace
}  // namespace quillon
