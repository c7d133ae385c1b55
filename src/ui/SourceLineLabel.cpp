#include "ui/SourceLineLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace quillon {

TSourceLine::TSourceLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("SourceLine"));
    setFocusPolicy(Qt::ClickFocus);
    setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge rather than widening the window.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContentsMargins(3, 2, 3, 2);
    Copy1 = new QAction(QString::fromUtf8("コピー(&C)"), this);
    addAction(Copy1);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Copy1, &QAction::triggered, this, [this] { CopyClick(); });
}

void TSourceLine::CopyClick() { QGuiApplication::clipboard()->setText(text()); }

bool TSourceLine::event(QEvent* event) {
    // The window's Ctrl+C closes it; with the line in focus the keys copy the line instead.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void TSourceLine::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyClick();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace quillon
