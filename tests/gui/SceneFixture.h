#pragma once
// A small skin of two overlapping windows with buttons, loaded in a started main window.
#include <QApplication>
#include <QMouseEvent>

#include "BmpBuilder.h"
#include "FormFixture.h"

namespace quillon::test {

struct SceneFixture : FormFixture {
    // Window "A" (declared first, so in front) 100 by 80 at (10, 10): a blue frame, a
    // button "btn" at (10, 10) of 20 by 10 (green; hover yellow; pressed red), a
    // hover-only part at (40, 10) (white; hover black), and a fuchsia top-left corner of
    // 5 by 5. Window "B" 60 by 60 at (50, 40): a grey frame.
    SceneFixture();
    std::string SkinPath() const { return dir / "skin"; }
    // Starts the program and loads the skin.
    TQuillonForm& StartLoaded();

    // The colour value (0xBBGGRR reversed: 0xRRGGBB) shown on the scene at (x, y).
    std::uint32_t At(int x, int y) const;

    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void Move(int x, int y, Qt::MouseButtons buttons = Qt::NoButton);
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
};

constexpr std::uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00,
                        kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0x000000,
                        kGrey = 0x848284, kFuchsia = 0xFF00FF;

}  // namespace quillon::test
