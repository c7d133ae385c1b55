#include "ui/ColumnMenu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QVBoxLayout>

namespace quillon {

namespace {

QFrame* Line(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

ColumnMenu::ColumnMenu(QMenu* menu) : menu_(menu) {}

void ColumnMenu::Clear() {
    for (QAction* item : items_) item->deleteLater();
    items_.clear();
    breaks_.clear();
    Rebuild();
}

QAction* ColumnMenu::AddItem(const QString& caption, Break itemBreak, bool separator) {
    auto* item = new QAction(caption, menu_);
    item->setSeparator(separator);
    item->setCheckable(!separator);
    items_.push_back(item);
    breaks_.push_back(itemBreak);
    return item;
}

ColumnMenu::Break ColumnMenu::BreakOf(const QAction* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) return breaks_[i];
    }
    return Break::None;
}

int ColumnMenu::ColumnOf(const QAction* item) const {
    int column = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0 && breaks_[i] != Break::None) ++column;
        if (items_[i] == item) return column;
    }
    return -1;
}

void ColumnMenu::Rebuild() {
    if (holder_) {
        menu_->removeAction(holder_);
        holder_->deleteLater();
        holder_ = nullptr;
    }
    if (items_.empty()) return;
    auto* panel = new QWidget;
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(4);
    QVBoxLayout* column = nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!column || (i > 0 && breaks_[i] != Break::None)) {
            if (column) column->addStretch(1);
            if (column && breaks_[i] == Break::ColumnWithBar) {
                columns->addWidget(Line(QFrame::VLine, panel));
            }
            column = new QVBoxLayout;
            column->setSpacing(0);
            columns->addLayout(column);
        }
        QAction* item = items_[i];
        if (item->isSeparator()) {
            column->addWidget(Line(QFrame::HLine, panel));
            continue;
        }
        // A check box shows the item's mark as a menu would; it follows the item both ways.
        auto* button = new QCheckBox(item->text(), panel);
        button->setChecked(item->isChecked());
        button->setEnabled(item->isEnabled());
        button->setContentsMargins(6, 2, 12, 2);
        QObject::connect(button, &QCheckBox::clicked, item, [item, button, menu = menu_] {
            button->setChecked(item->isChecked());
            menu->close();
            item->trigger();
        });
        QObject::connect(item, &QAction::changed, button, [item, button] {
            button->setChecked(item->isChecked());
            button->setText(item->text());
        });
        column->addWidget(button);
    }
    if (column) column->addStretch(1);
    holder_ = new QWidgetAction(menu_);
    holder_->setDefaultWidget(panel);
    menu_->addAction(holder_);
}

}  // namespace quillon
