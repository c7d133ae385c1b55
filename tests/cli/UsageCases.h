#pragma once
// A table of argument lists, each either taken by the parser or refused as wrong usage.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace quillon::test {

struct UsageCase {
    std::vector<std::string> args;
    bool error;
};

inline void ExpectUsage(std::initializer_list<UsageCase> cases) {
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        if (c.error) {
            EXPECT_THROW(ParseCommandLine(c.args), UsageError);
        } else {
            EXPECT_NO_THROW(ParseCommandLine(c.args));
        }
    }
}

}  // namespace quillon::test
