// The check report: opened from the Options menu, a table of every finding of the last
// load, message boxes only for the findings about single pictures.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <filesystem>

#include "BmpBuilder.h"
#include "FormFixture.h"
#include "ui/CheckReport.h"

namespace quillon {
namespace {

using test::FormFixture;
using test::SolidBmp;
using Kind = ScriptedDialogs::Kind;

// A skin whose part "pic" reaches one pixel past its window, with a damaged picture, a
// picture of the wrong size, a picture no definition names and a window line without place.
struct ReportSkin : FormFixture {
    ReportSkin() {
        test::WriteFile(dir / "setting.txt",
                        "//T\n"                              // 1
                        "-%skin%\n"                          // 2
                        "chip,32,8\n"                        // 3
                        "pic,6,4\n"                          // 4
                        "cut,5,3\n"                          // 5
                        "big,10,10\n"                        // 6
                        "@chip\n"                            // 7
                        ".A=20,10,0,0,1\n"                   // 8
                        "*A\n"                               // 9
                        "pic,15,2,0,NONFILE,NONFILE,0,0,\n"  // 10
                        ".B=5,5\n");                         // 11
        test::WriteFile(SkinPath() + "/chip.bmp", SolidBmp(32, 8, 0x336699));
        test::WriteFile(SkinPath() + "/pic.bmp", SolidBmp(6, 4, 0x00FF00));
        const std::string cut = SolidBmp(5, 3, 0xFF0000);
        test::WriteFile(SkinPath() + "/cut.bmp", cut.substr(0, cut.size() - 1));
        test::WriteFile(SkinPath() + "/big.bmp", SolidBmp(12, 10, 0));
        test::WriteFile(SkinPath() + "/spare.bmp", SolidBmp(2, 2, 0));
        test::WriteFile(IniPath(), "[Main]\nCheck=1\n");
    }
    std::string SkinPath() const { return dir / "skin"; }
};

std::vector<QStringList> Rows(const QTableWidget& table) {
    std::vector<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c) row << table.item(r, c)->text();
        rows.push_back(row);
    }
    return rows;
}

TEST(CheckReport, OpensFromTheOptionsMenuWithEveryFindingOfTheLastLoad) {
    ReportSkin f;
    TQuillonForm& form = f.Start();
    f.dialogs->ConfirmAnswers = {true, true, true};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    // A box for each picture's finding; none for the unused picture, the clipped part or
    // the short line.
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm),
              (std::vector<std::string>{
                  "画像が壊れていて一部しか表示されません！\ncut\nチェックを続けますか？",
                  "画像サイズが違います！\nbig\n W=10dot H=10dot\n実際のサイズ: W=12dot "
                  "H=10dot\nチェックを続けますか？",
              }));

    ASSERT_TRUE(form.O1->actions().contains(form.Report1));
    form.Report1->trigger();
    ASSERT_NE(form.CheckReport, nullptr);
    EXPECT_TRUE(form.CheckReport->isVisible());
    EXPECT_FALSE(form.CheckReport->isModal());
    const QTableWidget& table = *form.CheckReport->Table;
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), QString::fromUtf8("行"));
    const std::string spare = f.SkinPath() + "/spare.bmp";
    // Each kind in a word, each file with the name it has in the folder.
    EXPECT_EQ(Rows(table),
              (std::vector<QStringList>{
                  {QString::fromUtf8("壊れている"), "cut.bmp", "setting.txt:5", "actual=5x3"},
                  {QString::fromUtf8("サイズ違い"), "big.bmp", "setting.txt:6",
                   "actual=12x10 expected=10x10"},
                  {QString::fromUtf8("未使用"), "spare.bmp", "setting.txt:2",
                   QString::fromStdString("path=" + spare)},
                  {QString::fromUtf8("はみ出し"), "pic.bmp", "setting.txt:10",
                   "window=A left=0 top=0 right=1 bottom=0"},
                  {QString::fromUtf8("位置なし"), "B", "setting.txt:11",
                   "window=B missing=left,top,flags"},
              }));
    // The check's whole sentence is the kind's tip.
    EXPECT_EQ(table.item(1, 0)->toolTip(), QString::fromUtf8("画像サイズが違います！"));
    // The columns fit in the window: no facts to scroll to.
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());

    // Sorted by line, the numbers count, not their text: 10 comes after 6.
    form.CheckReport->Table->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(table.item(1, 2)->text(), QString("setting.txt:10"));
    EXPECT_EQ(table.item(4, 2)->text(), QString("setting.txt:2"));

    // The next load shows in the open report.
    std::filesystem::remove(spare);
    form.R1->trigger();
    EXPECT_EQ(table.rowCount(), 4);
}

TEST(CheckReport, TheStripSumsUpTheFindingsInTheReportsWords) {
    ReportSkin f;
    TQuillonForm& form = f.Start();
    f.dialogs->ConfirmAnswers = {true, true, true, true};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    // A reload of the definitions as they stand.
    test::WriteFile(f.dir / "setting.txt", test::ReadFile(f.dir / "setting.txt") + "\n");
    ASSERT_TRUE(
        test::Eventually([&] { return form.Notice().What == FollowNotice::Kind::Findings; }));
    // The report's words, then the check's own facts of the first finding.
    EXPECT_EQ(
        form.ReloadMessage->text(),
        QString::fromUtf8("5 件の指摘 \u00B7 setting.txt:5: cut.bmp \u00B7 壊れている actual=5x3"));
}

TEST(CheckReport, ListsTheFilesNotToHandOutWithoutAskingAboutThem) {
    ReportSkin f;
    std::filesystem::remove(f.SkinPath() + "/spare.bmp");
    test::WriteFile(f.SkinPath() + "/design/frame.psd", "8BPS");
    test::WriteFile(f.SkinPath() + "/__MACOSX/._pic.bmp", "x");
    test::WriteFile(f.SkinPath() + "/pic.bmp~", "x");
    TQuillonForm& form = f.Start();
    f.dialogs->ConfirmAnswers = {true, true, true};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    // The questions are those of the pictures alone.
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm).size(), 2u);
    form.Report1->trigger();
    ASSERT_NE(form.CheckReport, nullptr);
    const QTableWidget& table = *form.CheckReport->Table;
    std::vector<QStringList> shipping;
    for (const QStringList& row : Rows(table)) {
        if (row[0] == QString::fromUtf8("デザイン用") ||
            row[0] == QString::fromUtf8("システムのファイル") ||
            row[0] == QString::fromUtf8("バックアップ")) {
            shipping.push_back(QStringList{row[0], row[1], row[2]});
        }
    }
    EXPECT_EQ(shipping, (std::vector<QStringList>{
                            {QString::fromUtf8("システムのファイル"), "__MACOSX/", ""},
                            {QString::fromUtf8("デザイン用"), "frame.psd", ""},
                            {QString::fromUtf8("バックアップ"), "pic.bmp~", ""},
                        }));
    EXPECT_EQ(table.rowCount(), 7);
}

}  // namespace
}  // namespace quillon
