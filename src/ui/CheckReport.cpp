#include "ui/CheckReport.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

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

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
}

void TCheckReport::ShowFindings(const std::vector<Finding>& findings, const Messages& texts,
                                const std::string& definitions) {
    const QStringList columns = ToQString(texts[MoreText::ReportColumns]).split(QLatin1Char('|'));
    Table->setHorizontalHeaderLabels(columns);
    QString title = ToQString(texts[MoreText::CheckReport]);
    title.remove(QStringLiteral("(&R)")).remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    setWindowTitle(title);
    // Rows go in unsorted: sorting while filling would move them under the loop.
    Table->setSortingEnabled(false);
    Table->setRowCount(static_cast<int>(findings.size()));
    for (int row = 0; row < static_cast<int>(findings.size()); ++row) {
        const Finding& f = findings[static_cast<std::size_t>(row)];
        QString kind = ToQString(FindingKindText(texts, f.Problem));
        kind.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Table->setItem(row, KindColumn, Cell(kind));
        Table->setItem(row, FileColumn, Cell(QString::fromStdString(FindingFileName(f))));
        auto* line = new LineItem(
            f.Line > 0 ? QString::fromStdString(definitions + ":" + std::to_string(f.Line))
                       : QString(),
            f.Line);
        line->setFlags(line->flags() & ~Qt::ItemIsEditable);
        Table->setItem(row, LineColumn, line);
        Table->setItem(row, FactsColumn, Cell(QString::fromStdString(FindingFacts(f))));
    }
    // The order of the check until the user picks a column.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    Table->resizeColumnsToContents();
}

}  // namespace quillon
