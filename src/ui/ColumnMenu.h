#pragma once
// The View menu: one checkable item per window, laid out in columns where the definition
// asks for a break, with a vertical bar before a column of the bar kind. Qt's own menus
// only wrap into columns when they run out of screen, so the columns are a widget.
#include <QAction>
#include <QMenu>
#include <QWidgetAction>
#include <vector>

namespace quillon {

class ColumnMenu {
public:
    enum class Break { None, Column, ColumnWithBar };

    explicit ColumnMenu(QMenu* menu);

    // Removes every item.
    void Clear();
    // Appends an item, or a separator; call Rebuild once all are added.
    QAction* AddItem(const QString& caption, Break itemBreak, bool separator);
    // Lays the items out in the menu.
    void Rebuild();
    // The items in menu order, separators included.
    const std::vector<QAction*>& Items() const { return items_; }
    // The break each item was given.
    Break BreakOf(const QAction* item) const;
    // Column of each item (from 0) as laid out.
    int ColumnOf(const QAction* item) const;

private:
    QMenu* menu_;
    QWidgetAction* holder_ = nullptr;
    std::vector<QAction*> items_;
    std::vector<Break> breaks_;
};

}  // namespace quillon
