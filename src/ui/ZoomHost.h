#pragma once
// What the zoom window needs of the window whose scene it magnifies.
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "session/PixelSource.h"

class QWidget;

namespace quillon {

class ZoomHost {
public:
    virtual ~ZoomHost() = default;
    // The scene to magnify, as it stands.
    virtual const Bitmap& ZoomScene() const = 0;
    // Where the view centres when it appears: the last pointer position on the scene, or
    // the scene's centre before the pointer has been there.
    virtual QPoint ZoomCentre() const = 0;
    // The settings file that keeps the zoom window's place and options.
    virtual const std::string& SettingsPath() const = 0;
    virtual Dialogs& DialogSeam() = 0;
    // Where the scene pixel (x, y) came from, and that told in the interface language: one
    // line, or one for each side of a comparison. source is ZoomSource(x, y).
    virtual PixelSource ZoomSource(int x, int y) const = 0;
    virtual std::string ZoomSourceLine(int x, int y, const PixelSource& source) const = 0;
    // The window whose scene is magnified, and the scene's shown windows on the screen:
    // the zoom window first opens where it hides least of them.
    virtual const QWidget& HostWindow() const = 0;
    virtual std::vector<Rect> SceneWindowsOnScreen() const = 0;
    // Runs an event handler so that no exception leaves it.
    virtual void Guard(const std::function<void()>& handler) = 0;
};

}  // namespace quillon
