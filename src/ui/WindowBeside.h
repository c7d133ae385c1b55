#pragma once
// A second window of the program placed beside the main window, where it hides least of
// the scene, on the main window's screen.
#include <QRect>
#include <QWidget>
#include <vector>

#include "platform/Bitmap.h"

namespace quillon {

// The frame (place and size with the window manager's frame) of a window of frame size
// `frame` beside `main`, as PlaceBeside places it; sceneWindows are on the screen.
QRect FrameBeside(const QWidget& main, const std::vector<Rect>& sceneWindows, const QSize& frame,
                  int minWidth);

}  // namespace quillon
