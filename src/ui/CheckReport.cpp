#include "ui/CheckReport.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/CodePage.h"
#include "ui/QtText.h"

namespace quillon {

namespace {

enum Column { KindColumn, FileColumn, LineColumn, FactsColumn, ColumnCount };

// "setting.txt:57" sorts by its number; a finding without a line comes first.
class LineItem : public QTableWidgetItem {
public:
    LineItem(const QString& text, int line) : QTableWidgetItem(text) {
        setData(Qt::UserRole, line);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
    }
};

// Skins come from Windows, whose file names know no case: Thumbs.db sorts among the t.
class CaselessItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override {
        const int caseless = text().compare(other.text(), Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : text() < other.text();
    }
};

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new CaselessItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A finding's row as one text, to find it again after a load.
QString RowKey(const QTableWidget& table, int row) {
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column) {
        const QTableWidgetItem* item = table.item(row, column);
        cells << (item ? item->text() : QString());
    }
    return cells.join(QChar(0x1F));
}

}  // namespace

TCheckReport::TCheckReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CheckReport"));
    setModal(false);
    resize(720, 320);
    Table = new QTableWidget(0, ColumnCount, this);
    Table->setObjectName(QStringLiteral("CheckReportTable"));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    // The order of the check until the user picks a column.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
}

QString TCheckReport::SelectedFinding() const {
    const QList<QTableWidgetItem*> selected = Table->selectedItems();
    return selected.isEmpty() ? QString() : RowKey(*Table, selected.front()->row());
}

void TCheckReport::SelectFinding(const QString& key) {
    if (key.isEmpty()) return;
    for (int row = 0; row < Table->rowCount(); ++row) {
        if (RowKey(*Table, row) == key) {
            Table->selectRow(row);
            Table->scrollToItem(Table->item(row, 0));
            return;
        }
    }
}

std::optional<QPoint> PlaceBeside(const QRect& main, const QSize& size, const QRect& room) {
    const int top =
        std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    if (main.right() + 1 + size.width() <= room.right() + 1) return QPoint(main.right() + 1, top);
    if (main.left() - size.width() >= room.left()) return QPoint(main.left() - size.width(), top);
    return std::nullopt;
}

void TCheckReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_ || !parentWidget()) return;
    placed_ = true;
    const QWidget* main = parentWidget()->window();
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Without room on either side it stays where the window system puts it.
    const std::optional<QPoint> place =
        PlaceBeside(main->frameGeometry(), frameGeometry().size(), screen->availableGeometry());
    if (place) move(*place);
}

void TCheckReport::ShowFindings(const std::vector<Finding>& findings, const Messages& texts,
                                const std::string& definitions) {
    const QStringList columns = ToQString(texts[MoreText::ReportColumns]).split(QLatin1Char('|'));
    Table->setHorizontalHeaderLabels(columns);
    QString title = ToQString(texts[MoreText::CheckReport]);
    title.remove(QStringLiteral("(&R)")).remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    setWindowTitle(title);
    const QString selected = SelectedFinding();
    // Rows go in unsorted: sorting while filling would move them under the loop.
    Table->setSortingEnabled(false);
    Table->setRowCount(static_cast<int>(findings.size()));
    for (int row = 0; row < static_cast<int>(findings.size()); ++row) {
        const Finding& f = findings[static_cast<std::size_t>(row)];
        Table->setItem(row, KindColumn,
                       Cell(QString::fromStdString(FindingKindLine(texts, f.Problem))));
        Table->setItem(row, FileColumn, Cell(QString::fromStdString(FindingFileName(f))));
        auto* line = new LineItem(QString::fromStdString(FindingPlace(f, definitions)), f.Line);
        line->setFlags(line->flags() & ~Qt::ItemIsEditable);
        Table->setItem(row, LineColumn, line);
        Table->setItem(row, FactsColumn, Cell(QString::fromStdString(FindingFacts(f))));
    }
    // In the user's order, or in that of the check until the user picks a column.
    Table->setSortingEnabled(true);
    Table->clearSelection();
    SelectFinding(selected);
    Table->resizeColumnsToContents();
}

}  // namespace quillon
