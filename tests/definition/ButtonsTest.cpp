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
    // A part is a button if its mode draws a picture and at least one of the two other pictures is
    // not NONFILE. The last three rows carry 3 and 4 in those fields and still fail, because their
    // modes give the fields another meaning or draw nothing.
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
        // The order is picture, X, Y, mode, hover, pressed, right, bottom.
        const Data part{0, 0, 0, c.Mode, c.Hover, c.Pressed, 0, 0};
        EXPECT_EQ(IsButton(part), c.Button);
    }
    // The mode alone decides here: mode 4 without other pictures is a mascot part, though not a
    // button, and mode 0 with a hover picture is none.
    EXPECT_TRUE(IsMascotPart(Data{0, 0, 0, 4, NONFILE, NONFILE, 0, 0}));
    EXPECT_FALSE(IsMascotPart(Data{0, 0, 0, 0, 3, NONFILE, 0, 0}));
}

// Every mode number falls into exactly the kinds the drawing gives it; numbers outside
// the known ones fall into none.
TEST(PartModes, EachNumberHasItsKinds) {
    struct Case {
        int Mode;
        bool Picture, Layer, Fill, ChipColour, Text, Mascot;
    };
    // Kinds overlap: modes 1 to 3 are both picture and layer, 4 is picture and mascot, and 5 to 7
    // are fills that take a chip colour. Modes 8 and 9 are fills without one. The rows for -1 and
    // FirstUnknownMode test the numbers on either side of the known range.
    const Case cases[] = {
        {-1, false, false, false, false, false, false},
        {0, true, false, false, false, false, false},
        {1, true, true, false, false, false, false},
        {2, true, true, false, false, false, false},
        {3, true, true, false, false, false, false},
        {4, true, false, false, false, false, true},
        {5, false, false, true, true, false, false},
        {6, false, false, true, true, false, false},
        {7, false, false, true, true, false, false},
        {8, false, false, true, false, false, false},
        {9, false, false, true, false, false, false},
        {10, false, false, false, false, true, false},
        {11, false, false, false, false, true, false},
        {FirstUnknownMode, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Each predicate is compared in both directions, so a mode added to one kind by mistake
        // fails as surely as one left out.
        EXPECT_EQ(IsPictureMode(c.Mode), c.Picture);
        EXPECT_EQ(IsLayerMode(c.Mode), c.Layer);
        EXPECT_EQ(IsFillMode(c.Mode), c.Fill);
        EXPECT_EQ(IsChipColourMode(c.Mode), c.ChipColour);
        EXPECT_EQ(IsTextMode(c.Mode), c.Text);
        EXPECT_EQ(IsMascotMode(c.Mode), c.Mascot);
    }
    // The names keep the numbers the definitions write.
    EXPECT_TRUE(IsMode(3, PartMode::LayerFlush));
    // Definition files write these numbers, so reordering the enum would change what existing
    // skins draw.
    EXPECT_TRUE(IsMode(8, PartMode::ChipPixel));
    EXPECT_TRUE(IsMode(11, PartMode::ChipText));
}

}  // namespace
}  // namespace quillon
