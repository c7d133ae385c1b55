// Which parts are buttons, for the pointer, the sheet and the check alike.
#include <gtest/gtest.h>

#include "definition/Buttons.h"

namespace quillon {
namespace {

TEST(Buttons, PicturePartsThatAnswerThePointer) {
    struct Case {
        const char* Name;
        int Mode, Hover, Pressed;
        bool Button;
    };
    const Case cases[] = {
        {"hover and pressed pictures", 0, 3, 4, true},
        {"hover picture only", 0, 3, NONFILE, true},
        {"pressed picture only", 0, NONFILE, 4, true},
        {"a snapshot point with a hover picture", 0, 3, BUFFEREXPORT, true},
        {"a layer part", 2, 3, 4, true},
        {"a mascot part", 4, 3, 4, true},
        {"no other picture", 0, NONFILE, NONFILE, false},
        {"a fill, whose parameters are chip places", 5, 3, 4, false},
        {"a text part", 10, 3, 4, false},
        {"a mode that draws nothing", -1, 3, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Data part{0, 0, 0, c.Mode, c.Hover, c.Pressed, 0, 0};
        EXPECT_EQ(IsButton(part), c.Button);
    }
    EXPECT_TRUE(IsMascotPart(Data{0, 0, 0, 4, NONFILE, NONFILE, 0, 0}));
    EXPECT_FALSE(IsMascotPart(Data{0, 0, 0, 0, 3, NONFILE, 0, 0}));
}

}  // namespace
}  // namespace quillon
