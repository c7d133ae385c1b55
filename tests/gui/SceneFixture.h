#pragma once
// A small skin of two overlapping windows with buttons, loaded in a started main window.
#include <QApplication>
#include <QMouseEvent>

#include "BmpBuilder.h"
#include "FormFixture.h"
#include "SceneSkin.h"

namespace quillon::test {

struct SceneFixture : FormFixture {
    // The skin of WriteSceneSkin, in the program's folder.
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

}  // namespace quillon::test
