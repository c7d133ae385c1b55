/*
 * Draws the picture's pixel buffer straight into the widget and forwards mouse events to optional
 * handlers. Changed only schedules a repaint; the drawing happens later in paintEvent, which reads
 * Picture as it is then.
 */
#include "platform/qt/ImageControl.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/HandlerGuard.h"

namespace quillon {

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::Changed() { update(); }

void TImage::Changed(Rect r) {
    if (r.Empty()) return;
    update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TImage::paintEvent(QPaintEvent* event) {
    if (Picture.Empty()) return;
    // The picture's buffer is shown as it is, without a copy; the fourth byte is ignored.
    const QImage image(reinterpret_cast<const uchar*>(Picture.Bits()), Picture.Width(),
                       Picture.Height(), static_cast<qsizetype>(Picture.Width()) * 4,
                       QImage::Format_RGB32);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The same rectangle serves as source and target, so each pixel lands at its own coordinates,
    // unscaled; nothing is drawn beyond the picture.
    const QRect area = event->rect() & QRect(0, 0, Picture.Width(), Picture.Height());
    if (!area.isEmpty()) painter.drawImage(area.topLeft(), image, area);
}

namespace {

void Dispatch(const TImage::MouseHandler& handler, QMouseEvent* event) {
    if (!handler) return;
    // Widget coordinates are picture coordinates because the picture is drawn at the origin. They
    // are not clipped, so a handler can receive points outside the picture.
    const QPoint p = event->position().toPoint();
    GuardHandler([&] { handler(event->button(), event->modifiers(), event->buttons(), p.x(), p.y()); });
}

}  // namespace

void TImage::mousePressEvent(QMouseEvent* event) { Dispatch(OnMouseDown, event); }
void TImage::mouseMoveEvent(QMouseEvent* event) { Dispatch(OnMouseMove, event); }
void TImage::mouseReleaseEvent(QMouseEvent* event) { Dispatch(OnMouseUp, event); }

}  // namespace quillon
