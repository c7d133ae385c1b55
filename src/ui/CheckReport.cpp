#include "ui/CheckReport.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/CodePage.h"
#include "ui/QtText.h"
#include "ui/WindowBeside.h"

namespace quillon {

namespace {

enum Column { KindColumn, FileColumn, LineColumn, FactsColumn, ColumnCount };

// Narrower than this beside the scene, the table would show too little of its facts.
constexpr int kMinimumWidth = 420;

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
    resize(kMinimumWidth, 320);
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

namespace {

// The window manager's frame around a window; none before it is framed.
QMargins FrameMargins(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

}  // namespace

void TCheckReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_ || !parentWidget()) return;
    placed_ = true;
    const QWidget& main = *parentWidget()->window();
    // Until the window manager frames the report, its frame is taken to be the main
    // window's: both are framed by the same window manager.
    const QMargins own = FrameMargins(*this);
    const QMargins margins = own.isNull() ? FrameMargins(main) : own;
    // As wide as its columns, so that no column has to be scrolled to; the last one
    // stretches to the table's width, so it is measured unstretched.
    QHeaderView& header = *Table->horizontalHeader();
    header.setStretchLastSection(false);
    Table->resizeColumnsToContents();
    const int columns =
        header.length() + 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    // Then it takes what room the screen leaves: its facts wrap rather than scroll.
    header.resizeSection(FactsColumn, header.sectionSizeHint(FactsColumn));
    header.setStretchLastSection(true);
    const QMargins layout = this->layout()->contentsMargins();
    const QSize client(std::max(kMinimumWidth, columns + layout.left() + layout.right()), height());
    frame_ = FrameBeside(main, SceneWindows ? SceneWindows() : std::vector<Rect>{},
                         client.grownBy(margins), kMinimumWidth);
    ApplyFrame(margins);
    awaitingFrame_ = own.isNull() && QGuiApplication::platformName() == QLatin1String("xcb");
}

void TCheckReport::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (!awaitingFrame_ || FrameMargins(*this).isNull()) return;
    awaitingFrame_ = false;
    if (frameGeometry() != frame_) ApplyFrame(FrameMargins(*this));
}

void TCheckReport::ApplyFrame(const QMargins& margins) {
    setGeometry(frame_.marginsRemoved(margins));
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
        QTableWidgetItem* kind = Cell(QString::fromStdString(FindingKindWord(texts, f)));
        // The word is short; the check's whole sentence is a hover away.
        kind->setToolTip(QString::fromStdString(FindingKindLine(texts, f.Problem)));
        Table->setItem(row, KindColumn, kind);
        Table->setItem(row, FileColumn, Cell(QString::fromStdString(FindingFileWhole(f))));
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
