#pragma once
// The file check's report: every finding of the last load in one sortable table, in a
// window that stays open beside the scene. A new load keeps the user's sort and the finding
// selected, when it is still there.
#include <QDialog>
#include <QMargins>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "platform/Bitmap.h"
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
    // The scene's shown windows on the screen, which the report keeps clear of.
    std::function<std::vector<Rect>()> SceneWindows;

protected:
    // The first show puts the report beside its main window, its title bar level with the
    // main window's, or where it hides least of the scene.
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QString SelectedFinding() const;
    void SelectFinding(const QString& key);

    // Puts the frame at frame_ with the frame's margins as they stand or as assumed.
    void ApplyFrame(const QMargins& margins);

    bool placed_ = false;
    // On X11 the window manager frames a window some time after it is shown: the frame's
    // place is set again once its margins are known.
    bool awaitingFrame_ = false;
    QRect frame_;
};

}  // namespace quillon
