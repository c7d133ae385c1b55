/*
 * Draws CP932 text into a bitmap by letting Qt paint it once into a scratch image and reducing the
 * result to horizontal runs of covered pixels. DrawText resolves face and height to a font through
 * FaceOf, rasterizes the string, and has Fill copy the runs in the wanted colour. Fonts and runs
 * are cached in maps, so a repeated text goes straight to Fill. DrawTextMarked takes the same path
 * with marks_ set, which makes Fill tag the pixels it writes.
 */
#include "ui/QtTextRenderer.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ui/FontSubstitution.h"
#include "ui/QtText.h"

namespace quillon {

namespace {

constexpr int DefaultDpi = 96;
constexpr int DefaultPoints = 9;
constexpr int PointsPerInch = 72;
// A text whose laid-out box is larger than this many pixels is not kept: it is laid out
// again at each draw, and only where it meets the bitmap.
constexpr std::int64_t MaxKeptArea = std::int64_t{1} << 22;
// Beyond this many runs kept, the kept texts are dropped and gathered anew.
constexpr std::size_t MaxKeptRuns = std::size_t{1} << 20;

int CellOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

}  // namespace

QtTextRenderer::QtTextRenderer() { InstallFontSubstitutions(); }

// Falls back to 96 when there is no application object, no primary screen or no positive
// resolution, so the default size in FaceOf has a usable value.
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
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias |
                                               QFont::PreferBitmap));
    // Hinted glyphs advance by whole pixels; unhinted ones by fractions that, rounded
    // glyph by glyph, open gaps inside words ("Hell o").
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Cached under the height as the caller gave it, so 12 and -12 are separate entries. The returned
// reference stays valid while other faces are added, because map nodes do not move.
const QtTextRenderer::Face& QtTextRenderer::FaceOf(const AnsiString& face, int pixelHeight) {
    const auto key = std::make_pair(face, pixelHeight);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    int em = pixelHeight;
    if (pixelHeight == 0) {
        // Adding half the divisor rounds to the nearest pixel: 96 dpi gives (864 + 36) / 72 = 12,
        // and 100 dpi gives 936 / 72 = 13.
        em = (DefaultPoints * Dpi() + PointsPerInch / 2) / PointsPerInch;
    } else if (pixelHeight < 0) {
        // A cell height: the em is guessed from the cell at the em of the same size, then
        // set to the largest one whose cell still fits.
        const int cell = -pixelHeight;
        // Scales in proportion: for a cell of 16 whose font at em 16 measures 20, the guess is 256
        // / 20 = 12. Hinted metrics do not grow evenly, so the loops below then step down or up a
        // pixel at a time.
        em = std::max(1, static_cast<int>(std::int64_t{cell} * cell /
                                          std::max(CellOf(TextFont(face, cell)), 1)));
        while (em > 1 && CellOf(TextFont(face, em)) > cell) --em;
        while (em < cell && CellOf(TextFont(face, em + 1)) <= cell) ++em;
    }
    Face made;
    made.Font = TextFont(face, em);
    made.Em = em;
    const QFontMetrics metrics(made.Font);
    made.Ascent = metrics.ascent();
    made.Height = metrics.height();
    return faces_.emplace(key, std::move(made)).first->second;
}

int QtTextRenderer::EmPixels(const AnsiString& face, int pixelHeight) {
    return FaceOf(face, pixelHeight).Em;
}

void QtTextRenderer::PaintText(QPainter& painter, QPoint origin, const QFont& font,
                               const QString& text) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // Qt places text by its baseline, so the ascent is added to get there from the top of the
    // cell.
    painter.drawText(QPoint(origin.x(), origin.y() + QFontMetrics(font).ascent()), text);
}

QtTextRenderer::Ink QtTextRenderer::Rasterize(const Face& face, const QString& text, QRect area) {
    Ink ink;
    if (area.isEmpty()) return ink;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Shifts the cell so that the area's corner lands on image pixel (0, 0): for an area
        // starting at (-12, -12) the text is painted at (12, 12).
        PaintText(painter, -area.topLeft(), face.Font, text);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            // Transparent pixels are 0 in this format and painted black ones are not, so a nonzero
            // test finds the glyphs.
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < image.width() && row[x] != 0) ++x;
            // Right is exclusive. With an area starting at -12, image columns 15 to 17 become Left
            // 3 and Right 6.
            ink.Runs.push_back({area.top() + y, area.left() + left, area.left() + x});
        }
    }
    return ink;
}

void QtTextRenderer::Fill(Bitmap& layer, int x, int y, const Ink& ink, Color color) {
    const Pixel pixel = ColorToPixel(color);
    const std::int64_t width = layer.Width(), height = layer.Height();
    for (const Ink::Run& run : ink.Runs) {
        const std::int64_t row = std::int64_t{y} + run.Y;
        if (row < 0 || row >= height) continue;
        // Clips in 64 bits, since x plus a run's edge could overflow an int. At x = -5 a run from
        // 3 to 9 becomes -2 to 4 and fills columns 0 to 3.
        const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + run.Left, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + run.Right, width);
        if (left >= right) continue;
        Pixel* line = layer.Bits() + row * width;
        std::fill(line + left, line + right, pixel);
        if (marks_ != nullptr) {
            SourceTag* tags = marks_->Row(static_cast<int>(row));
            std::fill(tags + left, tags + right, mark_);
        }
    }
}

void QtTextRenderer::DrawTextMarked(Bitmap& layer, SourcePlane& marks, SourceTag mark, int x,
                                    int y, const AnsiString& face, int pixelHeight,
                                    const AnsiString& text, Color color) {
    // Fill uses the layer's clipped coordinates for the plane too, so a plane of another size gets
    // no marks and the text is drawn plainly.
    if (marks.Width() != layer.Width() || marks.Height() != layer.Height()) {
        DrawText(layer, x, y, face, pixelHeight, text, color);
        return;
    }
    marks_ = &marks;
    mark_ = mark;
    DrawText(layer, x, y, face, pixelHeight, text, color);
    marks_ = nullptr;
}

void QtTextRenderer::DrawText(Bitmap& layer, int x, int y, const AnsiString& face, int pixelHeight,
                              const AnsiString& text, Color color) {
    if (layer.Empty() || text.empty() || pixelHeight > MaxPixelHeight ||
        pixelHeight < -MaxPixelHeight) {
        return;
    }
    // Position and colour are left out of the key because runs are relative to the cell and
    // coloured only in Fill.
    const auto key = std::make_tuple(face, pixelHeight, text);
    auto kept = inks_.find(key);
    if (kept != inks_.end()) {
        Fill(layer, x, y, kept->second, color);
        return;
    }
    const Face& font = FaceOf(face, pixelHeight);
    const QString string = ToQString(text);
    // The box that holds every glyph: the cell, and the em all round for overhangs.
    const std::int64_t slack = font.Em;
    const std::int64_t width = QFontMetrics(font.Font).horizontalAdvance(string) + 2 * slack;
    const std::int64_t height = font.Height + 2 * slack;
    // Text that cannot reach the bitmap is not laid out at all; this also keeps the
    // coordinates handed to Qt far from the ends of the int range.
    const std::int64_t left = std::int64_t{x} - slack, top = std::int64_t{y} - slack;
    if (left >= layer.Width() || top >= layer.Height() || left + width <= 0 ||
        top + height <= 0) {
        return;
    }
    if (width * height > MaxKeptArea) {
        // Cuts the box to the layer, then subtracts the text position to return to cell
        // coordinates: at x = -100 the first visible column is 100. The reach test above
        // guarantees that something is left.
        const std::int64_t l = std::max<std::int64_t>(left, 0) - x;
        const std::int64_t t = std::max<std::int64_t>(top, 0) - y;
        const std::int64_t r = std::min<std::int64_t>(left + width, layer.Width()) - x;
        const std::int64_t b = std::min<std::int64_t>(top + height, layer.Height()) - y;
        const QRect area(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                         static_cast<int>(b - t));
        Fill(layer, x, y, Rasterize(font, string, area), color);
        return;
    }
    // Tested before adding, so the total can pass the limit by the last text's runs. Clearing must
    // come before the reference to the new entry is taken, and the count has to be reset with the
    // map.
    if (keptRuns_ > MaxKeptRuns) {
        inks_.clear();
        keptRuns_ = 0;
    }
    const QRect box(static_cast<int>(-slack), static_cast<int>(-slack), static_cast<int>(width),
                    static_cast<int>(height));
    const Ink& ink = inks_.emplace(key, Rasterize(font, string, box)).first->second;
    keptRuns_ += ink.Runs.size();
    Fill(layer, x, y, ink, color);
}

}  // namespace quillon
