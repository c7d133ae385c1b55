#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QWidgetAction>
#include <functional>

#include "JpegBuilder.h"
#include "SceneFixture.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using test::SceneFixture;
using namespace test;
using Kind = ScriptedDialogs::Kind;

// Window A's button lies at scene (20, 20) to (40, 30); inside it (first row and column
// excluded) from (21, 21).
constexpr int kButtonX = 25, kButtonY = 25;

TEST(Scene, LoadComposesTheWindowsInStackingOrder) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    ASSERT_TRUE(form.Model().SkinLoaded);
    EXPECT_EQ(f.At(16, 16), kBlue);
    EXPECT_EQ(f.At(kButtonX, kButtonY), kGreen);
    EXPECT_EQ(f.At(55, 25), kWhite);
    // A is in front of B where they overlap; B shows beyond A.
    EXPECT_EQ(f.At(60, 50), kBlue);
    EXPECT_EQ(f.At(105, 95), kGrey);
    // A's see-through corner shows the backdrop.
    EXPECT_EQ(f.At(11, 11), kFuchsia);
    EXPECT_EQ(f.At(400, 400), kFuchsia);
}

TEST(Pointer, HoverPressReleaseAndLeave) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Move(kButtonX, kButtonY);
    EXPECT_EQ(f.At(kButtonX, kButtonY), kYellow);
    f.Press(kButtonX, kButtonY);
    EXPECT_EQ(f.At(kButtonX, kButtonY), kRed);
    EXPECT_EQ(form.Session().DragWindow(), -1);
    f.Release(kButtonX, kButtonY);
    EXPECT_EQ(f.At(kButtonX, kButtonY), kYellow);
    f.Move(80, 60);
    EXPECT_EQ(f.At(kButtonX, kButtonY), kGreen);
    EXPECT_EQ(f.At(16, 16), kBlue);
}

// A button shows its normal picture as soon as the pointer is off it, also when an ordinary
// flick (15 pixels a step) takes it straight onto the backdrop or out of the window.
TEST(Pointer, LeavingAButtonForNoWindowShowsItsNormalPicture) {
    struct Case {
        const char* name;
        std::function<void(SceneFixture&)> leave;
    };
    auto leaveEvent = [](SceneFixture& f) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.form->ImageBack, &leave);
    };
    const Case cases[] = {
        {"hover, onto the backdrop", [](SceneFixture& f) { f.Move(6, kButtonY); }},
        {"hover, out of the window", leaveEvent},
        {"press, onto the backdrop, release",
         [](SceneFixture& f) {
             f.Press(21, kButtonY);
             ASSERT_EQ(f.At(kButtonX, kButtonY), kRed);
             f.Move(6, kButtonY, Qt::LeftButton);
             EXPECT_EQ(f.At(kButtonX, kButtonY), kGreen);
             f.Release(6, kButtonY);
         }},
        {"press, out of the window, release outside",
         [](SceneFixture& f) {
             f.Press(kButtonX, 21);
             f.Move(kButtonX, 6, Qt::LeftButton);
             f.Move(kButtonX, -9, Qt::LeftButton);
             f.Release(kButtonX, -9);
         }},
        {"press and release on it, out of the window",
         [leaveEvent](SceneFixture& f) {
             f.Press(kButtonX, kButtonY);
             f.Release(kButtonX, kButtonY);
             leaveEvent(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        f.StartLoaded();
        f.Move(21, kButtonY);
        ASSERT_EQ(f.At(kButtonX, kButtonY), kYellow);
        c.leave(f);
        EXPECT_EQ(f.At(kButtonX, kButtonY), kGreen);
        EXPECT_EQ(f.form->ImageBack->grab().toImage().pixel(kButtonX, kButtonY) & 0xFFFFFF, kGreen);
        // Back on the button, it lights again.
        f.Move(kButtonX, kButtonY);
        EXPECT_EQ(f.At(kButtonX, kButtonY), kYellow);
    }
}

TEST(Pointer, HoverOnlyPartShowsHoverWhenPressedAndDoesNotDrag) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Press(55, 25);
    EXPECT_EQ(f.At(55, 25), kBlack);
    EXPECT_EQ(form.Session().DragWindow(), -1);
    f.Move(200, 200, Qt::LeftButton);
    EXPECT_EQ(form.Model().WindowList[0].Left, 10);
}

TEST(Pointer, FirstColumnOfAButtonDragsTheWindow) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Press(20, kButtonY);  // the button's first column
    EXPECT_EQ(form.Session().DragWindow(), 0);
    f.Move(50, 45, Qt::LeftButton);
    EXPECT_EQ(form.Model().WindowList[0].Left, 40);
    EXPECT_EQ(form.Model().WindowList[0].Top, 30);
    // The window is drawn at its new place, and its old place shows what lies beneath.
    EXPECT_EQ(f.At(kButtonX + 30, kButtonY + 20), kGreen);
    EXPECT_EQ(f.At(15, 15), kFuchsia);
    f.Release(50, 45);
    EXPECT_EQ(form.Session().DragWindow(), -1);
    EXPECT_EQ(form.Session().Drag().DragBackground, nullptr);
    // No clamping: a window can go off the scene's left edge.
    f.Press(45, 60);
    f.Move(-7, 60, Qt::LeftButton);
    f.Release(-7, 60);
    EXPECT_EQ(form.Model().WindowList[0].Left, -12);
}

TEST(Pointer, OverlapPicksFrontWindowAndTransparentCornerStillDrags) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Press(60, 50);
    EXPECT_EQ(form.Session().DragWindow(), 0);
    f.Release(60, 50);
    // A's corner is see-through but still A's.
    f.Press(11, 11);
    EXPECT_EQ(form.Session().DragWindow(), 0);
    f.Move(21, 11, Qt::LeftButton);
    EXPECT_EQ(form.Model().WindowList[0].Left, 20);
    f.Release(21, 11);
    // Pressing B where only B lies brings it to the front, on top of A.
    f.Press(105, 95);
    EXPECT_EQ(form.Session().DragWindow(), 1);
    EXPECT_EQ(form.Model().WindowOrder.front(), 1u);
    // Starting the drag draws B whole over A.
    EXPECT_EQ(f.At(60, 50), kGrey);
    f.Release(105, 95);
}

TEST(Pointer, RightButtonBringsToFrontWithoutDragAndRebuildsOnRelease) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Press(105, 95, Qt::RightButton);
    EXPECT_EQ(form.Session().DragWindow(), -1);
    EXPECT_EQ(form.Model().WindowOrder.front(), 1u);
    f.Move(300, 300, Qt::RightButton);
    EXPECT_EQ(form.Model().WindowList[1].Left, 50);
    f.Release(105, 95, Qt::RightButton);
    // The rebuilt window B now stands on top of A in the overlap.
    EXPECT_EQ(f.At(60, 50), kGrey);
}

TEST(Pointer, NoSkinNoFeedback) {
    SceneFixture f;
    TQuillonForm& form = f.Start();
    f.Press(kButtonX, kButtonY);
    EXPECT_EQ(form.Session().DragWindow(), -1);
    f.Release(kButtonX, kButtonY);
}

TEST(LayoutSets, ASetNeverSavedSaysHowToFillIt) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    ASSERT_EQ(form.Notice().What, FollowNotice::Kind::None);
    form.N8->trigger();  // Set 3, never saved: no window shown
    ASSERT_EQ(form.Notice().What, FollowNotice::Kind::EmptySet);
    const QString hint = form.ReloadMessage->text();
    EXPECT_TRUE(hint.contains(PlainCaption(form.N8->text()))) << hint.toStdString();
    EXPECT_TRUE(
        hint.contains(PlainCaption(form.S1->title()) + " > " + PlainCaption(form.S2->text())))
        << hint.toStdString();
    // A set that shows windows needs no hint.
    form.N4->trigger();
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::None);
    // Filled and saved, the set shows its windows.
    form.N8->trigger();
    form.ShowItems->Items().front()->trigger();
    form.S2->trigger();
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::None);
    form.N4->trigger();
    form.N8->trigger();
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::None);
}

TEST(LayoutSets, SaveWritesTheExactFormatAndRefusesDefinitionSets) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Press(45, 60);
    f.Move(45 - 22, 60 + 30, Qt::LeftButton);
    f.Release(45 - 22, 60 + 30);

    form.N5->setChecked(true);
    form.S2->trigger();
    // And where it can go.
    EXPECT_EQ(f.dialogs->Texts(Kind::Message),
              std::vector<std::string>{
                  "そこにセーブ出来ないよ\nセット１～セット９のどれかを選んでからセーブしてね"});

    form.N8->setChecked(true);
    form.S2->trigger();
    ProfileFile ini(f.IniPath());
    EXPECT_EQ(ini.ReadString("Set3", "A", ""), "-12,40,1");
    EXPECT_EQ(ini.ReadString("Set3", "B", ""), "50,40,1");
    EXPECT_EQ(form.Model().LayoutSets[2].at("A"), (WindowDataSet{-12, 40, true}));

    // Set 3 comes back at the next start, when the definitions are read.
    f.Close();
    TQuillonForm& again = f.StartLoaded();
    EXPECT_EQ(again.Model().LayoutSets[2].at("A"), (WindowDataSet{-12, 40, true}));
    again.N8->trigger();
    EXPECT_EQ(again.Model().WindowList[0].Left, -12);
    EXPECT_EQ(f.At(0, 45), kBlue);
}

TEST(LayoutSets, NeverSavedSetHidesEverythingAndUsualSetRestores) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.N6->trigger();
    EXPECT_FALSE(form.Model().WindowList[0].Visible);
    EXPECT_FALSE(form.Model().WindowList[1].Visible);
    EXPECT_EQ(f.At(16, 16), kFuchsia);
    EXPECT_EQ(f.At(105, 95), kFuchsia);
    EXPECT_FALSE(form.ShowItems->Items()[0]->isChecked());
    // The set items follow the View menu; the fried-noodles set shows only A.
    form.N5->trigger();
    EXPECT_TRUE(form.Model().WindowList[0].Visible);
    EXPECT_FALSE(form.Model().WindowList[1].Visible);
    EXPECT_TRUE(form.ShowItems->Items()[0]->isChecked());
    EXPECT_FALSE(form.ShowItems->Items()[1]->isChecked());
    // Dragging, then choosing the current set again, puts the window back.
    form.N4->trigger();
    f.Press(45, 60);
    f.Move(145, 160, Qt::LeftButton);
    f.Release(145, 160);
    form.N4->trigger();
    EXPECT_EQ(form.Model().WindowList[0].Left, 10);
    EXPECT_EQ(f.At(16, 16), kBlue);
}

TEST(ViewMenu, TogglingRepairsTheAreaAtOnceAndBringsToFront) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    QAction* a = form.ShowItems->Items()[0];
    a->trigger();
    EXPECT_FALSE(form.Model().WindowList[0].Visible);
    EXPECT_EQ(f.At(16, 16), kFuchsia);
    EXPECT_EQ(f.At(60, 50), kGrey);  // B shows in A's former area
    // B brought to the front, then A shown again comes to the front over it.
    f.Press(105, 95);
    f.Release(105, 95);
    a->trigger();
    EXPECT_TRUE(form.Model().WindowList[0].Visible);
    EXPECT_EQ(form.Model().WindowOrder.front(), 0u);
    EXPECT_EQ(f.At(60, 50), kBlue);
}

TEST(ViewMenu, ClickingAnItemInTheMenuHidesItsWindow) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    QList<QCheckBox*> boxes = form.Show1->findChildren<QCheckBox*>();
    if (boxes.isEmpty()) {
        for (QAction* a : form.Show1->actions()) {
            if (auto* holder = qobject_cast<QWidgetAction*>(a)) {
                boxes = holder->defaultWidget()->findChildren<QCheckBox*>();
            }
        }
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("A"));
    EXPECT_TRUE(boxes[0]->isChecked());
    form.Show1->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Show1));
    QTest::mouseClick(boxes[0], Qt::LeftButton);
    EXPECT_FALSE(form.Show1->isVisible());
    EXPECT_FALSE(form.Model().WindowList[0].Visible);
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_FALSE(form.ShowItems->Items()[0]->isChecked());
    EXPECT_EQ(f.At(16, 16), kFuchsia);
    // Applying a set updates the boxes too.
    form.N4->trigger();
    EXPECT_TRUE(boxes[0]->isChecked());
}

TEST(Backdrop, PictureTiledAtItsOwnSize) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    JpegDescription desc;
    desc.Width = 400;
    desc.Height = 300;
    desc.Quality = 100;
    desc.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x < 200 ? 0 : 255),
                                         static_cast<std::uint8_t>(y < 150 ? 0 : 255), 0};
    };
    WriteFile(f.dir / "back.jpg", EncodeJpeg(desc));
    f.dialogs->PictureAnswers.push_back(f.dir / "back.jpg");
    form.H1->trigger();
    // Named by the language; Qt lists the patterns after the name.
    ASSERT_EQ(f.dialogs->History.back().text, "JPEGイメージ|*.jpg;*.jpeg");
    ASSERT_EQ(form.Model().Backdrop->Width(), 848);
    // Three columns (0, 400, 800), two rows (0, 300); the last ones cut at the edge.
    auto near = [](std::uint32_t pixel, std::uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            int a = (pixel >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
            if (std::abs(a - b) > 24) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(f.At(500, 400), 0x000000));
    EXPECT_TRUE(near(f.At(820, 400), 0x000000));
    EXPECT_TRUE(near(f.At(650, 250), 0xFFFF00));
    EXPECT_TRUE(near(f.At(830, 500), 0x00FF00));
    EXPECT_TRUE(near(form.Model().Backdrop->At(847, 563) & 0xFFFFFF, 0x00FF00));
    EXPECT_TRUE(near(form.Model().Backdrop->At(799, 299) & 0xFFFFFF, 0xFFFF00));
    EXPECT_EQ(f.At(16, 16), kBlue);

    // A file that is no JPEG keeps the old backdrop and shows a message.
    WriteFile(f.dir / "bad.jpg", "not a picture");
    f.dialogs->PictureAnswers.push_back(f.dir / "bad.jpg");
    const Pixel before = form.Model().Backdrop->At(500, 400);
    form.H1->trigger();
    EXPECT_EQ(form.Model().Backdrop->At(500, 400), before);
    ASSERT_FALSE(f.dialogs->Texts(Kind::Message).empty());
    EXPECT_NE(f.dialogs->Texts(Kind::Message).back().find("bad.jpg"), std::string::npos);
}

TEST(Mascot, ToggleRedrawsWithTheMascotParts) {
    SceneFixture f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\nbtn,20,10\n@chip\n.A=100,80,10,10,1\n*A\n"
              "btn,0,0,4,NONFILE,NONFILE,0,0,\n");
    TQuillonForm& form = f.StartLoaded();
    EXPECT_EQ(f.At(12, 12), kFuchsia);
    form.M2->trigger();
    EXPECT_TRUE(form.M2->isChecked());
    EXPECT_EQ(f.At(12, 12), kGreen);
    form.M2->trigger();
    EXPECT_EQ(f.At(12, 12), kFuchsia);
}

TEST(Compositor, ModeAboveElevenIsReportedAndStopsThePointer) {
    SceneFixture f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\nbtn,20,10\n@chip\n.A=100,80,10,10,1\n.B=30,30,200,200,1\n"
              "*A\nbtn,0,0,12,NONFILE,NONFILE,0,0,\n*B\nbtn,0,0,0,NONFILE,NONFILE,0,0,\n");
    TQuillonForm& form = f.StartLoaded();
    EXPECT_EQ(f.dialogs->Texts(Kind::Message),
              std::vector<std::string>{"setting.txtｴﾗｰ　書き換えましたね？\n ﾓｰﾄﾞは0～8よ"});
    EXPECT_FALSE(form.Model().SkinLoaded);
    EXPECT_EQ(f.At(12, 12), kFuchsia);
    EXPECT_EQ(f.At(205, 205), kGreen);
    f.Press(205, 205);
    EXPECT_EQ(form.Session().DragWindow(), -1);
}

}  // namespace
}  // namespace quillon
