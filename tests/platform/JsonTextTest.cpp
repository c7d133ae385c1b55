/*
 * Checks that JsonString wraps a text in double quotes, escapes quotes, backslashes, control
 * characters and the "<" of a closing script tag, and leaves multi-byte UTF-8 as it is.
 */
#include <gtest/gtest.h>

#include "platform/TextEscape.h"

namespace quillon {
namespace {

TEST(JsonText, EscapesWhatAStringLiteralCannotHold) {
    struct Case {
        // A view can carry an explicit length, as the case with two control bytes does.
        std::string_view text;
        const char* json;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nfeed\ttab\rreturn", "\"line\\nfeed\\ttab\\rreturn\""},
        {std::string_view("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"</script>", "\"\\u003c/script>\""},
        {"\xe7\xbe\xbd", "\"\xe7\xbe\xbd\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace quillon
