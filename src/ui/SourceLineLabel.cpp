#include "ui/SourceLineLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

namespace quillon {

TSourceLine::TSourceLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("SourceLine"));
    setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge rather than widening the window.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContentsMargins(3, 2, 3, 2);
    Copy1 = new QAction(QString::fromUtf8("コピー(&C)"), this);
    // Copy's usual Ctrl+C closes the zoom window and checks files in the main window.
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(Copy1);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Copy1, &QAction::triggered, this, [this] { CopyClick(); });
}

void TSourceLine::CopyClick() { QGuiApplication::clipboard()->setText(text()); }

namespace {

// One line in `width` pixels.
QString Shortened(const QString& line, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(line) <= width) return line;
    // The colour ends the line after its last separator; the picture's path and place
    // stand before it.
    const QString separator = QString::fromUtf8(" \u00B7 ");
    const qsizetype colourAt = line.lastIndexOf(separator);
    if (colourAt < 0) return metrics.elidedText(line, Qt::ElideMiddle, width);
    const QString colour = line.mid(colourAt);
    const QString before = line.left(colourAt);
    const qsizetype pathAt = before.lastIndexOf(separator);
    if (pathAt >= 0) {
        const QString head = before.left(pathAt + separator.size());
        const int room = width - metrics.horizontalAdvance(head + colour);
        const QString path = before.mid(pathAt + separator.size());
        // Enough room for the path's end: only the path is shortened.
        if (room >= metrics.horizontalAdvance(QStringLiteral("\u2026") + path.right(16))) {
            return head + metrics.elidedText(path, Qt::ElideMiddle, room) + colour;
        }
    }
    return metrics.elidedText(before, Qt::ElideMiddle,
                              std::max(0, width - metrics.horizontalAdvance(colour))) +
           colour;
}

}  // namespace

QString TSourceLine::ShownText(int width) const {
    // Each side of a comparison has a line of its own.
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines) line = Shortened(line, fontMetrics(), width);
    return lines.join(QLatin1Char('\n'));
}

void TSourceLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          ShownText(area.width()), foregroundRole());
}

}  // namespace quillon
