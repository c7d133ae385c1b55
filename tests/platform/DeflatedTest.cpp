// Deflating for the page: a file deflated piece by piece inflates back whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/Deflated.h"

namespace quillon {
namespace {

TEST(Deflated, PiecesDeflatedAsTheyComeInflateBackWhole) {
    // Text as a script of base64 is, larger than the writer's room, in pieces of every kind:
    // empty, tiny, and many times the room.
    std::string whole;
    for (unsigned i = 0; i < 300000; ++i)
        whole += static_cast<char>('A' + (i * 7919u + i / 977) % 64);
    const std::size_t cuts[] = {0, 0, 1, 5, 70000, 250000, whole.size()};
    ZlibWriter writer;
    std::string packed;
    for (std::size_t i = 1; i < std::size(cuts); ++i)
        packed += writer.Add(std::string_view(whole).substr(cuts[i - 1], cuts[i] - cuts[i - 1]));
    packed += writer.Finish();
    EXPECT_LT(packed.size(), whole.size());
    EXPECT_EQ(ZlibInflated(packed, whole.size()), whole);
    // Nothing at all is a stream too.
    ZlibWriter empty;
    EXPECT_EQ(ZlibInflated(empty.Finish(), 16), std::string());
}

}  // namespace
}  // namespace quillon
