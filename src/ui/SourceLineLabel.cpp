#include "ui/SourceLineLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

#include "session/SourceLine.h"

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

QString TSourceLine::ShownText(int width) const {
    // Each side of a comparison has a line of its own.
    const QFontMetrics metrics = fontMetrics();
    const TextWidth measure = [&](const std::string& utf8) {
        return metrics.horizontalAdvance(QString::fromStdString(utf8));
    };
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = QString::fromStdString(FitSourceLine(line.toStdString(), width, measure));
    }
    return lines.join(QLatin1Char('\n'));
}

void TSourceLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          ShownText(area.width()), foregroundRole());
}

}  // namespace quillon
