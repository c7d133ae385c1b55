#pragma once
// The View menu: one checkable item per window, laid out in columns where the definition
// asks for a break, with a vertical bar before a column of the bar kind. Qt's own menus
// only wrap into columns when they run out of screen, so the columns are a widget; the
// keys of a menu work in it: the arrows move between the items, Space and Return choose
// the current one, Escape closes the menu.
#include <QAbstractButton>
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
    // The box that shows the item in the open menu, if it is laid out.
    QAbstractButton* BoxOf(const QAction* item) const;
    // The box the keys act on, marked as a menu marks its active item.
    QAbstractButton* Current() const { return current_; }

private:
    // The box beside `from` in the direction of an arrow key, or null.
    QAbstractButton* Neighbour(QAbstractButton* from, int key) const;
    bool HandleKey(int key);
    void SetCurrent(QAbstractButton* box);
    friend class ColumnKeys;

    QMenu* menu_;
    QWidgetAction* holder_ = nullptr;
    std::vector<QAction*> items_;
    std::vector<Break> breaks_;
    // The boxes as laid out, column by column, and the actions they show.
    std::vector<std::vector<QAbstractButton*>> columns_;
    std::vector<std::pair<const QAction*, QAbstractButton*>> boxes_;
    QObject* keys_ = nullptr;
    QAbstractButton* current_ = nullptr;
};

}  // namespace quillon
