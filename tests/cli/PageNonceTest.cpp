// Each export gives its page a nonce of its own, in the policy and every script element.
#include <gtest/gtest.h>

#include <string>

#include "cli/PageNonce.h"

namespace quillon {
namespace {

TEST(PageNonceTest, EachExportRenewsTheNonceEverywhere) {
    const std::string built =
        "<meta content=\"script-src 'nonce-built1' 'wasm-unsafe-eval'\">"
        "<script nonce=\"built1\" src=\"a.js\"></script><script nonce=\"built1\" src=\"b.js\">";
    std::string first = built;
    const std::string nonce = RenewPageNonce(first);
    ASSERT_GE(nonce.size(), 16u);
    EXPECT_EQ(first.find("built1"), std::string::npos);
    std::string expected = built;
    for (std::size_t at = expected.find("built1"); at != std::string::npos;
         at = expected.find("built1", at + nonce.size())) {
        expected.replace(at, 6, nonce);
    }
    EXPECT_EQ(first, expected);
    std::string second = built;
    EXPECT_NE(RenewPageNonce(second), nonce);
    // A page without a nonce stays as it is.
    std::string plain = "<script src=\"a.js\"></script>";
    EXPECT_EQ(RenewPageNonce(plain), "");
    EXPECT_EQ(plain, "<script src=\"a.js\"></script>");
}

}  // namespace
}  // namespace quillon
