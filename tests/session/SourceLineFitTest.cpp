// The zoom window's line shortened to its width: the window, the part and its definition
// line stay; the picture's folders go first, then its name, then the picture.
#include <gtest/gtest.h>

#include "platform/Utf8.h"
#include "session/SourceLine.h"

namespace quillon {
namespace {

// One unit a character, whatever its width on a screen.
int Characters(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

const std::string dot = " \u00B7 ";
const std::string head = "Dialog" + dot + "part 0 (setting.txt:50)" + dot;
const std::string line = head + "basic_interface/dialog_frame.bmp (12, 4)" + dot + "#C8A070";

TEST(SourceLineFit, ThePicturesPathIsShortenedFirst) {
    // Each shortened line as wide as the room: the most of it that fits.
    const std::string colour = dot + "#C8A070";
    const struct {
        const char* name;
        std::string line;
        std::string shown;
    } cases[] = {
        {"folders cut", line, head + "basic_i\u2026/dialog_frame.bmp (12, 4)" + colour},
        {"only the file's name", line, head + "\u2026/dialog_frame.bmp (12, 4)" + colour},
        {"the name cut, its ending kept", line, head + "dial\u2026.bmp (12, 4)" + colour},
        {"nothing of the name but its ending: none of it", line, head + "\u2026 (12, 4)" + colour},
        {"the picture left out", line, head + "\u2026" + colour},
        {"then the colour", line, "Dialog" + dot + "part 0 (setting.txt:5\u2026"},
        {"a backdrop's picture", "backdrop" + dot + "photos/beach.jpg (3, 4)" + dot + "#000000",
         "backdrop" + dot + "ph\u2026/beach.jpg (3, 4)" + dot + "#000000"},
        {"a fill has no picture",
         "A" + dot + "part 2 (setting.txt:9)" + dot + "colour fill" + dot + "#112233",
         "A" + dot + "part 2 (setting.t\u2026"},
        {"each character whole", head + "\u753B\u50CF/\u67A0\u306E\u4E0A.bmp (1, 1)" + colour,
         head + "\u2026/\u67A0\u306E\u4E0A.bmp (1, 1)" + colour},
        {"a comparison's side", "old: " + line,
         "old: " + head + "\u2026/dialog_frame.bmp (12, 4)" + colour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = Characters(c.shown);
        const std::string shown = FitSourceLine(c.line, width, Characters);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(IsUtf8(shown));
        // One less is too little for it.
        EXPECT_NE(FitSourceLine(c.line, width - 1, Characters), c.shown);
    }
    // A line that fits is left as it is.
    EXPECT_EQ(FitSourceLine(line, Characters(line), Characters), line);
}

TEST(SourceLineFit, NothingFitsInNoRoom) {
    EXPECT_EQ(FitSourceLine(line, 1, Characters), "\u2026");
    EXPECT_EQ(FitSourceLine(line, 0, Characters), "");
}

}  // namespace
}  // namespace quillon
