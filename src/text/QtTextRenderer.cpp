#include "text/QtTextRenderer.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "text/FontSubstitution.h"
#include "text/QtText.h"

namespace quillon {

namespace {

constexpr int DefaultDpi = 96;

QColor ToQColor(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

QtTextRenderer::QtTextRenderer() { InstallFontSubstitutions(); }

int QtTextRenderer::Dpi() const {
    if (qGuiApp != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0) {
                return dpi;
            }
        }
    }
    return DefaultDpi;
}

QFont QtTextRenderer::TextFont(const AnsiString& face, int pixelHeight) {
    QFont font = face.empty() ? QGuiApplication::font() : QFont(ToQString(face));
    font.setPixelSize(pixelHeight);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    return font;
}

void QtTextRenderer::DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                              const AnsiString& text, Color color) {
    if (layer.Empty() || text.empty() || pixelHeight < 1 || pixelHeight > MaxPixelHeight) {
        return;
    }
    const QFont font = TextFont(face, pixelHeight);
    const QFontMetrics metrics(font);
    const QString string = ToQString(text);
    // Text that cannot reach the layer is not laid out at all; this also keeps the
    // coordinates handed to Qt far from the ends of the int range.
    const std::int64_t width = metrics.horizontalAdvance(string);
    const std::int64_t height = metrics.height();
    const std::int64_t slack = pixelHeight;  // overhang of glyphs beyond their advance
    if (x >= std::int64_t{layer.Width()} + slack || y >= std::int64_t{layer.Height()} + slack ||
        x + width + slack < 0 || y + height + slack < 0) {
        return;
    }

    // The layer's own pixels, without a copy.
    QImage image(reinterpret_cast<uchar*>(layer.Bits()), layer.Width(), layer.Height(),
                 static_cast<qsizetype>(layer.Width()) * 4, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(ToQColor(color));
        painter.drawText(QPoint(x, y + metrics.ascent()), string);
    }
    // Qt marks what it paints opaque in the fourth byte; the program's pixels keep it 0.
    Pixel* bits = layer.Bits();
    const std::size_t count = static_cast<std::size_t>(layer.Width()) * layer.Height();
    for (std::size_t i = 0; i < count; ++i) {
        bits[i] &= 0xFFFFFF;
    }
}

}  // namespace quillon
