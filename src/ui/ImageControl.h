#pragma once
// An image control: shows a picture, pixel for pixel, at its top-left corner, and signals
// mouse presses, moves and releases in picture coordinates.
#include <QWidget>

#include "platform/Bitmap.h"

namespace quillon {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The control's own picture, shown unless another bitmap is given to show.
    Bitmap Picture;
    // Shows `bitmap` (which must outlive the control or be replaced) instead of Picture;
    // null shows Picture again.
    void Show(const Bitmap* bitmap);
    const Bitmap& Shown() const { return *shown_; }

    // After changing the pixels shown, call Changed with the changed rectangle (or without
    // argument for all of it) so that only that part is repainted.
    void Changed();
    void Changed(Rect r);

    // A rectangle outlined over the picture, in picture coordinates; an empty one for none.
    // It is drawn on the screen only, never into the picture.
    void SetOutline(const QRect& r);
    const QRect& Outline() const { return outline_; }

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons,
                   int x, int y);
    void MouseMove(Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons,
                   int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons,
                 int x, int y);
    // The pointer has left the control (also for a menu that opened over it).
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const Bitmap* shown_ = &Picture;
    QRect outline_;
};

// The picture pixel under a pointer position in logical pixels: on a scaled screen a
// position between two whole numbers still lies on the pixel to its upper left.
QPoint PicturePixel(QPointF position);

}  // namespace quillon
