#pragma once
// The file check's report: every finding of the last load in one sortable table, in a
// window that stays open beside the scene. A new load keeps the user's sort and the finding
// selected, when it is still there.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "session/Finding.h"
#include "session/FindingText.h"

class QTableWidget;

namespace quillon {

// Where a window of `size` goes beside `main` within the screen's `room`: to its right, or
// else to its left, at its top as far as the screen allows; none when neither side has room.
std::optional<QPoint> PlaceBeside(const QRect& main, const QSize& size, const QRect& room);

class TCheckReport : public QDialog {
    Q_OBJECT
public:
    explicit TCheckReport(QWidget* parent);

    // One row a finding: kind, file, definition line (definitions:line), facts.
    void ShowFindings(const std::vector<Finding>& findings, const Messages& texts,
                      const std::string& definitions);

    QTableWidget* Table = nullptr;

protected:
    // The first show puts the report beside its main window where the screen has room,
    // so that it covers none of the scene.
    void showEvent(QShowEvent* event) override;

private:
    QString SelectedFinding() const;
    void SelectFinding(const QString& key);

    bool placed_ = false;
};

}  // namespace quillon
