#pragma once
// An image control: shows its picture, pixel for pixel, at its top-left corner, and passes
// mouse presses, moves and releases on in picture coordinates.
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"

namespace quillon {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture shown. After changing its pixels, call Changed with the changed
    // rectangle (or without argument for all of it) so that only that part is repainted.
    Bitmap Picture;
    void Changed();
    void Changed(Rect r);

    using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers,
                                            Qt::MouseButtons, int x, int y)>;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quillon
