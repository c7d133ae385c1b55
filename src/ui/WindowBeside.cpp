/*
 * Gathers the main window's frame and its screen's free area, lets PlaceBeside choose, and
 * converts between the two rectangle types.
 */
#include "ui/WindowBeside.h"

#include <QGuiApplication>
#include <QScreen>

#include "session/WindowPlace.h"

namespace quillon {

namespace {

// Right and bottom lie one past the last pixel: left 10 and width 5 give 15, where QRect::right()
// would give 14.
Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

QRect FrameBeside(const QWidget& main, const std::vector<Rect>& sceneWindows, const QSize& frame,
                  int minWidth) {
    const QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), frame);
    const Rect place = PlaceBeside(ToRect(main.frameGeometry()), frame.width(), frame.height(),
                                   minWidth, ToRect(room), sceneWindows);
    return QRect(place.Left, place.Top, place.Width(), place.Height());
}

}  // namespace quillon
