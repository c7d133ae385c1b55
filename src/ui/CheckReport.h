#pragma once
// The file check's report: every finding of the last load in one sortable table, in a
// window that stays open beside the scene.
#include <QDialog>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "session/Finding.h"
#include "session/FindingText.h"

class QTableWidget;

namespace quillon {

class TCheckReport : public QDialog {
    Q_OBJECT
public:
    explicit TCheckReport(QWidget* parent);

    // One row a finding: kind, file, definition line (definitions:line), facts.
    void ShowFindings(const std::vector<Finding>& findings, const Messages& texts,
                      const std::string& definitions);

    QTableWidget* Table = nullptr;
};

}  // namespace quillon
