/*
 * Shows the menu's items as check boxes on one panel, which sits in the QMenu as a single widget
 * action, so the arrow, Space and Return keys have to be served here. AddItem only records actions
 * and breaks; Rebuild turns them into the layout, the columns_ grid the arrows walk and the boxes_
 * pairs. ColumnKeys passes key presses to HandleKey, which moves current_ or clicks it. A click
 * closes the menu and triggers the action, whose changed signal then updates the box.
 */
#include "ui/ColumnMenu.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace quillon {

// Gives the boxes the menu's keys, whether the window system hands them to the open menu
// or to the box in focus.
class ColumnKeys : public QObject {
public:
    // A child of the menu, which deletes it; it refers back to the ColumnMenu, which must
    // therefore live as long as key presses can arrive.
    explicit ColumnKeys(ColumnMenu& menu) : QObject(menu.menu_), menu_(menu) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // True from here stops the event, so neither the menu nor the box handles the key again;
        // false, as for Escape, leaves it to them.
        if (event->type() != QEvent::KeyPress) return false;
        return menu_.HandleKey(static_cast<QKeyEvent*>(event)->key());
    }

private:
    ColumnMenu& menu_;
};

namespace {

QFrame* Line(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

ColumnMenu::ColumnMenu(QMenu* menu) : menu_(menu) {
    keys_ = new ColumnKeys(*this);
    menu_->installEventFilter(keys_);
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] {
        // Takes the highlight off the box of the last opening; with current_ null, the loop then
        // picks the first enabled box, column by column, and no later one.
        SetCurrent(nullptr);
        for (const auto& column : columns_) {
            for (QAbstractButton* box : column) {
                if (box->isEnabled() && !current_) SetCurrent(box);
            }
        }
        // Once the menu is on the screen, so that the focus stays in it.
        QTimer::singleShot(0, menu_, [this] {
            if (current_) current_->setFocus(Qt::PopupFocusReason);
        });
    });
}

void ColumnMenu::SetCurrent(QAbstractButton* box) {
    if (current_) {
        current_->setAutoFillBackground(false);
        current_->setBackgroundRole(QPalette::Window);
        current_->setForegroundRole(QPalette::WindowText);
    }
    current_ = box;
    if (!box) return;
    // Without the fill the box would not paint its Highlight background role.
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Highlight);
    box->setForegroundRole(QPalette::HighlightedText);
    box->setFocus(Qt::TabFocusReason);
}

QAbstractButton* ColumnMenu::BoxOf(const QAction* item) const {
    for (const auto& [action, box] : boxes_) {
        if (action == item) return box;
    }
    return nullptr;
}

QAbstractButton* ColumnMenu::Neighbour(QAbstractButton* from, int key) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const auto& column = columns_[c];
        const auto it = std::find(column.begin(), column.end(), from);
        if (it == column.end()) continue;
        const auto row = static_cast<std::size_t>(it - column.begin());
        switch (key) {
            case Qt::Key_Up:
                // Adding the size first keeps the unsigned row from wrapping below zero: row 0 of
                // 3 gives (0 + 3 - 1) % 3 = 2, the last box.
                return column[(row + column.size() - 1) % column.size()];
            case Qt::Key_Down:
                return column[(row + 1) % column.size()];
            case Qt::Key_Left:
            case Qt::Key_Right: {
                // Beyond the outer columns the menu bar's next menu opens, as from any menu.
                if (key == Qt::Key_Left ? c == 0 : c + 1 >= columns_.size()) return nullptr;
                const auto& other = columns_[key == Qt::Key_Right ? c + 1 : c - 1];
                // A shorter column is entered at its last box: from row 4 into a column of 2 goes
                // to row 1. A column of separators alone has no boxes and gives null.
                return other.empty() ? nullptr : other[std::min(row, other.size() - 1)];
            }
            default:
                return nullptr;
        }
    }
    return nullptr;
}

bool ColumnMenu::HandleKey(int key) {
    QAbstractButton* box = current_;
    if (!box) return false;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Disabled boxes are passed over, as a menu passes over disabled items.
            QAbstractButton* next = Neighbour(box, key);
            while (next && next != box && !next->isEnabled()) next = Neighbour(next, key);
            // Null means that the search ran out sideways; the key then goes on to the menu. Up
            // and Down wrap instead and end at the current box when the others in its column are
            // disabled.
            if (!next) return false;
            SetCurrent(next);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (box->isEnabled()) box->click();
            return true;
        default:
            return false;
    }
}

void ColumnMenu::Clear() {
    // deleteLater keeps an action alive until the event loop runs again, so a clear during one of
    // its own signals does not pull it away.
    for (QAction* item : items_) item->deleteLater();
    items_.clear();
    breaks_.clear();
    Rebuild();
}

QAction* ColumnMenu::AddItem(const QString& caption, Break itemBreak, bool separator) {
    // The menu owns the action but does not list it; it becomes visible only through the box made
    // in Rebuild.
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
        // Must count as Rebuild does, where a break on the first item opens no extra column: None,
        // Column, None, ColumnWithBar give columns 0, 1, 1, 2.
        if (i > 0 && breaks_[i] != Break::None) ++column;
        if (items_[i] == item) return column;
    }
    return -1;
}

void ColumnMenu::Rebuild() {
    // The old panel goes with its holder, but only later, as a box of it may still be inside its
    // click. The lists and current_ are emptied at once, so that nothing points to the old boxes.
    if (holder_) {
        menu_->removeAction(holder_);
        holder_->deleteLater();
        holder_ = nullptr;
    }
    columns_.clear();
    boxes_.clear();
    current_ = nullptr;
    if (items_.empty()) return;
    auto* panel = new QWidget;
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(4);
    QVBoxLayout* column = nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!column || (i > 0 && breaks_[i] != Break::None)) {
            // The stretch takes the spare height, so that boxes of a short column stay at the top.
            if (column) column->addStretch(1);
            if (column && breaks_[i] == Break::ColumnWithBar) {
                columns->addWidget(Line(QFrame::VLine, panel));
            }
            column = new QVBoxLayout;
            column->setSpacing(0);
            columns->addLayout(column);
            columns_.emplace_back();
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
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(keys_);
        columns_.back().push_back(button);
        boxes_.emplace_back(item, button);
        QObject::connect(button, &QCheckBox::clicked, item, [item, button, menu = menu_] {
            // The click has already flipped the box, so it is set back to the action's mark;
            // trigger then flips the action, and the changed signal brings the new mark here.
            // Triggering comes last, as its handlers may rebuild the menu.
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
    // The holder takes ownership of the panel, so deleting the holder is enough to remove the
    // boxes.
    holder_->setDefaultWidget(panel);
    menu_->addAction(holder_);
}

}  // namespace quillon
