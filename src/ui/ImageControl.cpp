/*
 * Paints a bitmap without copying it, with an optional outline on top, and passes mouse events on
 * as signals in whole picture pixels. Show, Changed and SetOutline only ask for a repaint.
 * paintEvent draws later from shown_ and outline_, so the bitmap shown has to stay alive until
 * then.
 */
#include "ui/ImageControl.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace quillon {

TImage::TImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void TImage::Show(const Bitmap* bitmap) {
    shown_ = bitmap ? bitmap : &Picture;
    update();
}

void TImage::Changed() { update(); }

void TImage::Changed(Rect r) {
    if (r.Empty()) return;
    update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TImage::paintEvent(QPaintEvent* event) {
    const Bitmap& picture = *shown_;
    if (picture.Empty()) return;
    // The picture's buffer is shown as it is, without a copy; the fourth byte is ignored.
    const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                       picture.Height(), static_cast<qsizetype>(picture.Width()) * 4,
                       QImage::Format_RGB32);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Widget and picture coordinates are the same here, so one rectangle serves as target and
    // source.
    const QRect area = event->rect() & QRect(0, 0, picture.Width(), picture.Height());
    if (!area.isEmpty()) painter.drawImage(area.topLeft(), image, area);
    // A one pixel pen makes drawRect cover one pixel more each way: a 10 by 8 outline is drawn
    // from a 9 by 7 rectangle to stay inside its own area.
    if (!outline_.isEmpty()) {
        // Black dashes on white stand out on any skin colour.
        const QRect edge = outline_.adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(edge);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(edge);
    }
}

void TImage::SetOutline(const QRect& r) {
    if (r == outline_) return;
    // Both the old and the new outline's pixels change.
    update(outline_.adjusted(-1, -1, 1, 1));
    outline_ = r;
    update(outline_.adjusted(-1, -1, 1, 1));
}

QPoint PicturePixel(QPointF position) {
    // floor and not a bare cast, which rounds towards zero: in a drag past the left edge -0.5 has
    // to give -1, not 0.
    return QPoint(static_cast<int>(std::floor(position.x())),
                  static_cast<int>(std::floor(position.y())));
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = PicturePixel(event->position());
    emit MouseDown(event->button(), event->modifiers(), event->buttons(), p.x(), p.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PicturePixel(event->position());
    emit MouseMove(event->button(), event->modifiers(), event->buttons(), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = PicturePixel(event->position());
    emit MouseUp(event->button(), event->modifiers(), event->buttons(), p.x(), p.y());
}

void TImage::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit MouseLeave();
}

}  // namespace quillon
