// The JSON a site keeps of itself, read back: what it writes, and what a damaged or foreign
// file holds instead, which is refused without a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/GalleryHash.h"
#include "cli/GalleryJson.h"

namespace quillon::gallery {
namespace {

TEST(GalleryJson, ReadsWhatASiteWrites) {
    const std::optional<Json> j = ParseJson(
        R"({"entries": [{"names": ["a\"b", "\u00e9\ud83d\ude00"], "buttons": 3, "mascot": true,
            "hash": null}], "count": 1e0})");
    ASSERT_TRUE(j.has_value());
    const Json& entry = (*j)["entries"].Items.at(0);
    EXPECT_EQ(entry["names"].Items.at(0).Str(), "a\"b");
    EXPECT_EQ(entry["names"].Items.at(1).Str(), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(entry["buttons"].Int(), 3);
    EXPECT_TRUE(entry["mascot"].True());
    EXPECT_EQ(entry["hash"].What, Json::Kind::Null);
    EXPECT_EQ(entry["missing"].Str(), "");
    EXPECT_EQ((*j)["count"].Int(), 1);
}

TEST(GalleryJson, RefusesWhatIsNoJson) {
    for (const std::string& text : std::vector<std::string>{
             "", "{", "[1,]", "{\"a\" 1}", "\"open", "\"\\u12\"", "\"\\ud800\\u0041\"", "tru",
             "{} {}", std::string(100, '[') + std::string(100, ']')}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseJson(text).has_value());
    }
}

TEST(GalleryHash, IsSha256) {
    Sha256 empty;
    EXPECT_EQ(empty.Hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Across a block's end, given in pieces.
    Sha256 pieces;
    const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    pieces.Add(text.substr(0, 7));
    pieces.Add(text.substr(7));
    EXPECT_EQ(pieces.Hex(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace quillon::gallery
