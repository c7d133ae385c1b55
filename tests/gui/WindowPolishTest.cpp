// What a careful user meets in the windows: keys that do one thing each, the picture the
// Options menu names and opens, the zoom window's line, place and view, the set keys
// before a skin, the View menu by keyboard, the check report's order and place, and the
// empty start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <deque>
#include <filesystem>

#include "SceneFixture.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "scene/Magnifier.h"
#include "ui/CheckReport.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using namespace test;
using Kind = ScriptedDialogs::Kind;

TEST(Keys, CtrlShiftCCopiesTheZoomLineAndCtrlCStillCloses) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    f.Move(60, 50);
    const QString line = zoom.SourceLine->text();
    ASSERT_FALSE(line.isEmpty());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString());
    Activate(zoom);
    // After a click into the view, as a user would.
    QTest::mouseClick(zoom.Image1, Qt::LeftButton);
    QTest::keyClick(zoom.Image1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), line);
    EXPECT_TRUE(zoom.isVisible());
    EXPECT_EQ(zoom.SourceLine->Copy1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Ctrl+C is the zoom window's Close, and copies nothing.
    clipboard->setText(QStringLiteral("before"));
    QTest::keyClick(zoom.Image1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(zoom.isVisible());
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    // In the main window Ctrl+C is still the file check's mark.
    Activate(form);
    const bool check = form.N256C1->isChecked();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(form.N256C1->isChecked(), check);
}

TEST(Keys, SetKeysDoNothingBeforeASkinIsLoaded) {
    SceneFixture f;
    WriteFile(f.IniPath(), "[Main]\r\nTop=20\r\n");
    TQuillonForm& form = f.Start();
    Activate(form);
    const std::string before = ReadFile(f.IniPath());
    QTest::keyClick(&form, Qt::Key_F1);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(form.N4->isChecked());
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());
    EXPECT_EQ(ReadFile(f.IniPath()), before);
    // With a skin they work.
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    ASSERT_TRUE(form.Model().SkinLoaded);
    Activate(form);
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_TRUE(form.N6->isChecked());
}

TEST(EditPicture, TheMenuNamesAndOpensThePictureWhereThePointerRested) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    // Rests on window B, then crosses window A on its way to the menu bar.
    f.Move(80, 95);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    f.Move(60, 50);
    f.Move(60, 20);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.ImageBack, &leave);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    emit form.O1->aboutToShow();
    EXPECT_TRUE(form.EditPicture1->text().endsWith(QStringLiteral(": frame_b.bmp")))
        << form.EditPicture1->text().toStdString();
    form.EditPicture1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::OpenFile),
              (std::vector<std::string>{f.SkinPath() + "/frame_b.bmp"}));
    // Resting on A and opening the menu by keyboard names A's picture.
    f.Move(60, 50);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    emit form.O1->aboutToShow();
    EXPECT_TRUE(form.EditPicture1->text().endsWith(QStringLiteral(": frame_a.bmp")));
    // Where no picture made the pixel the item names none.
    f.Move(12, 12);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    emit form.O1->aboutToShow();
    EXPECT_EQ(form.EditPicture1->text(), ToQString(form.Texts()[MoreText::EditPicture]));
}

TEST(ZoomLine, ANarrowWindowShortensThePathAndKeepsTheColour) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    const QString line = QString::fromUtf8(
        "Toolbar \u00B7 part 12 (setting.txt:168) \u00B7 "
        "basic_interface/a_rather_long_folder/another_folder/button_frame_top.bmp (12, 4) "
        "\u00B7 #C8A070");
    zoom.SourceLine->setText(line);
    const QFontMetrics metrics(zoom.SourceLine->font());
    const int full = metrics.horizontalAdvance(line);
    const QString head = QString::fromUtf8("Toolbar \u00B7 part 12 (setting.txt:168)");
    const QString colour = QString::fromUtf8(" \u00B7 #C8A070");
    for (int width : {full * 2 / 3, full / 3, 40}) {
        SCOPED_TRACE(width);
        const QString shown = zoom.SourceLine->ShownText(width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
        // The window, the part and its definition line go last.
        if (width >= metrics.horizontalAdvance(head)) {
            EXPECT_TRUE(shown.startsWith(head)) << shown.toStdString();
        }
    }
    // With room for the rest, the path's folders go and its file's name stays whole.
    const QString wide = zoom.SourceLine->ShownText(full * 2 / 3);
    EXPECT_TRUE(wide.startsWith(head + QString::fromUtf8(" \u00B7 basic"))) << wide.toStdString();
    EXPECT_TRUE(wide.endsWith(QString::fromUtf8("\u2026/button_frame_top.bmp (12, 4)") + colour))
        << wide.toStdString();
    EXPECT_EQ(zoom.SourceLine->ShownText(full), line);
    // At the zoom window's first width a line of the sample skin keeps its definition line.
    const QString dialog = QString::fromUtf8(
        "Dialog \u00B7 part 0 (setting.txt:50) \u00B7 basic_interface/setting_frame.bmp (12, 4) "
        "\u00B7 #C8A070");
    zoom.SourceLine->setText(dialog);
    const QString shown = zoom.SourceLine->ShownText(zoom.SourceLine->contentsRect().width());
    EXPECT_TRUE(
        shown.startsWith(QString::fromUtf8("Dialog \u00B7 part 0 (setting.txt:50) \u00B7 ")))
        << shown.toStdString();
    // The path goes first; here no more than its ending would be left of its name.
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\u2026 (12, 4) \u00B7 #C8A070")))
        << shown.toStdString();
    // The whole line is the tip and what is copied.
    f.Move(60, 50);
    EXPECT_EQ(zoom.SourceLine->toolTip(), zoom.SourceLine->text());
}

TEST(ZoomPlace, NeverShownKeepsThePlaceAndSizeReadAtStart) {
    SceneFixture f;
    WriteFile(f.IniPath(),
              "[Main]\r\nZTop=61\r\nZLeft=-73\r\nZWidth=333\r\nZHeight=2147483647\r\n");
    f.Start();
    f.Close();
    const ProfileFile ini(f.IniPath());
    EXPECT_EQ(ini.ReadInteger("Main", "ZTop", 0), 61);
    EXPECT_EQ(ini.ReadInteger("Main", "ZLeft", 0), -73);
    EXPECT_EQ(ini.ReadInteger("Main", "ZWidth", 0), 333);
    EXPECT_EQ(ini.ReadInteger("Main", "ZHeight", 0), 2147483647);
    // Without any stored: the size the zoom window reads, and no place, so that it is
    // placed beside this window when it first opens.
    std::filesystem::remove(f.IniPath());
    f.Start();
    f.Close();
    const ProfileFile fresh(f.IniPath());
    EXPECT_EQ(fresh.ReadString("Main", "ZTop", "none"), "none");
    EXPECT_EQ(fresh.ReadString("Main", "ZLeft", "none"), "none");
    EXPECT_EQ(fresh.ReadInteger("Main", "ZWidth", 0), 350);
}

TEST(ZoomView, AReloadShowsAtOnceWithoutMovingThePointer) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    f.Move(60, 50);  // on window A's frame
    const MagnifierView view =
        MagnifierSource(60, 50, zoom.Image1->width(), zoom.Image1->height(), form.Scene().Width(),
                        form.Scene().Height(), zoom.ZoomFactor);
    auto shown = [&] {
        return zoom.Image1->Picture.At((60 - view.Left) * view.Factor,
                                       (50 - view.Top) * view.Factor) &
               0xFFFFFF;
    };
    ASSERT_EQ(shown(), kBlue);
    // The frame's file changes and the skin is read again; the pointer stays where it is.
    for (std::uint32_t colour : {kRed, kGreen}) {
        WriteFile(f.SkinPath() + "/frame_a.bmp", SolidBmp(100, 80, colour));
        form.R1->trigger();
        EXPECT_EQ(shown(), colour);
    }
}

TEST(ViewMenu, UsableWithTheKeyboard) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    Activate(form);
    form.Show1->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Show1));
    QAbstractButton* a = form.ShowItems->BoxOf(form.ShowItems->Items()[0]);
    QAbstractButton* b = form.ShowItems->BoxOf(form.ShowItems->Items()[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(form.ShowItems->Current(), a);
    EXPECT_EQ(a->backgroundRole(), QPalette::Highlight);
    // Keys reach the open menu or the box in focus, depending on the window system.
    QTest::keyClick(form.Show1, Qt::Key_Down);
    EXPECT_EQ(form.ShowItems->Current(), b);
    EXPECT_EQ(a->backgroundRole(), QPalette::Window);
    QTest::keyClick(b, Qt::Key_Down);  // round to the first
    EXPECT_EQ(form.ShowItems->Current(), a);
    QTest::keyClick(form.Show1, Qt::Key_Up);
    EXPECT_EQ(form.ShowItems->Current(), b);
    QTest::keyClick(form.Show1, Qt::Key_Space);
    EXPECT_FALSE(form.Model().WindowList[1].Visible);
    EXPECT_FALSE(form.Show1->isVisible());
    // Return chooses too, in a menu opened again from its first item.
    form.Show1->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Show1));
    EXPECT_EQ(form.ShowItems->Current(), a);
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_FALSE(form.Model().WindowList[0].Visible);
    EXPECT_FALSE(form.Show1->isVisible());
}

// A skin with three findings whose files differ in case.
struct CaseSkin : SceneFixture {
    CaseSkin() {
        WriteFile(IniPath(), "[Main]\nCheck=1\n");
        WriteFile(SkinPath() + "/extra_b.bmp", SolidBmp(2, 2, 0));
        WriteFile(SkinPath() + "/Thumbs.db", "x");
        WriteFile(SkinPath() + "/Zz_spare.bmp", SolidBmp(2, 2, 0));
    }
};

QStringList Column(const QTableWidget& table, int column) {
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r) cells << table.item(r, column)->text();
    return cells;
}

TEST(CheckReport, SortsWithoutCaseAndKeepsSortAndSelectionThroughReloads) {
    CaseSkin f;
    TQuillonForm& form = f.Start();
    f.dialogs->ConfirmAnswers = std::deque<ScriptedDialogs::Reply>(10, true);
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    form.Report1->trigger();
    QTableWidget& table = *form.CheckReport->Table;
    table.sortByColumn(1, Qt::AscendingOrder);
    QStringList files = Column(table, 1);
    ASSERT_EQ(files.size(), 3) << files.join(",").toStdString();
    EXPECT_EQ(files, (QStringList{"extra_b.bmp", "Thumbs.db", "Zz_spare.bmp"}));
    table.selectRow(1);
    f.dialogs->ConfirmAnswers = std::deque<ScriptedDialogs::Reply>(10, true);
    form.R1->trigger();
    EXPECT_EQ(Column(table, 1), files);
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorSection(), 1);
    ASSERT_EQ(table.selectedItems().size(), 4);
    EXPECT_EQ(table.selectedItems().front()->row(), 1);
    // The selected finding is followed when its row moves.
    std::filesystem::remove(f.SkinPath() + "/extra_b.bmp");
    form.R1->trigger();
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_FALSE(table.selectedItems().isEmpty());
    EXPECT_EQ(table.item(table.selectedItems().front()->row(), 1)->text(), "Thumbs.db");
}

TEST(CheckReport, OpensBesideTheMainWindowOffTheScene) {
    // The rule itself is the session's; here the report takes the place it gives.
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Report1->trigger();
    const QRect report = form.CheckReport->frameGeometry();
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(report)) << report.x() << "," << report.y();
    for (const Rect& w : form.SceneWindowsOnScreen()) {
        const QRect window(w.Left, w.Top, w.Width(), w.Height());
        EXPECT_FALSE(report.intersects(window)) << window.x() << "," << window.y();
    }
    // Beside the main window, the title bars are level: the frames' tops.
    if (report.left() >= form.frameGeometry().right() ||
        report.right() <= form.frameGeometry().left()) {
        EXPECT_EQ(report.top(), form.frameGeometry().top());
    }
}

TEST(EmptyStart, TheSceneSaysHowToOpenASkin) {
    SceneFixture f;
    TQuillonForm& form = f.Start();
    ASSERT_TRUE(form.EmptyHint->isVisible());
    EXPECT_TRUE(form.EmptyHint->text().contains(QString::fromUtf8("ファイル > 開く")))
        << form.EmptyHint->text().toStdString();
    EXPECT_TRUE(form.EmptyHint->geometry().intersects(form.ImageBack->geometry()));
    // In the interface language.
    f.Close();
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    WriteFile(f.IniPath(), "[Main]\nLanguage=English\n");
    TQuillonForm& english = f.Start();
    EXPECT_TRUE(english.EmptyHint->text().contains("File > Open"))
        << english.EmptyHint->text().toStdString();
    english.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_FALSE(english.EmptyHint->isVisible());
}

TEST(CommandLineSkin, IsRememberedAsTheFolderToOpenNextTime) {
    SceneFixture f;
    TQuillonForm& form = f.Start();
    form.OpenSkinFolder(f.SkinPath());
    EXPECT_TRUE(form.Model().SkinLoaded);
    f.Close();
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "OpenDir1", ""), f.SkinPath());
    // The first Open command starts there.
    TQuillonForm& again = f.Start();
    again.Open1->trigger();
    ASSERT_FALSE(f.dialogs->Texts(Kind::Folder).empty());
    EXPECT_EQ(again.RememberedDir1, f.SkinPath());
}

}  // namespace
}  // namespace quillon
