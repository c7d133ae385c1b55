// The inspector in the window: the zoom window's line and outline, copying the line, and
// Ctrl+click or the Options menu opening the picture under the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

#include "SceneFixture.h"
#include "platform/CodePage.h"

namespace quillon {
namespace {

using namespace test;

void CtrlClick(QWidget* target, int x, int y) {
    const QPointF local(x, y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::ControlModifier);
        QApplication::sendEvent(target, &event);
    }
}

// The source's left edge along one side, as the magnifier places it.
int SourceStart(int mouse, int image, int scene, int z) {
    const int side = (image + z - 1) / z * z;
    int start = std::max(mouse - side / 2 / z, 0);
    if (start + side / z > scene) start = scene - side / z;
    return start;
}

// The designed (Japanese) word for a part, as the window shows it without language.txt.
const std::string kPart = "\u30D1\u30FC\u30C4";

TEST(Inspector, ZoomLineFollowsThePointer) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    ASSERT_TRUE(zoom.SourceLine->isVisible());
    struct Case {
        const char* name;
        int x, y;
        std::string line;
    };
    const std::string dot = " \u00B7 ";
    const Case cases[] = {
        {"hovered button", 25, 25,
         "A" + dot + kPart + " 1 (setting.txt:16)" + dot + "btn_h.bmp (5, 5)" + dot + "#FFFF00"},
        {"front window over the other", 60, 50,
         "A" + dot + kPart + " 0 (setting.txt:15)" + dot + "frame_a.bmp (50, 40)" + dot +
             "#0000FF"},
        {"back window", 80, 95,
         "B" + dot + kPart + " 0 (setting.txt:19)" + dot + "frame_b.bmp (30, 55)" + dot +
             "#848284"},
        {"see-through corner", 12, 12, "\u80CC\u666F" + dot + "(12, 12)" + dot + "#FF00FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Move(c.x, c.y);
        EXPECT_EQ(zoom.SourceLine->text().toStdString(), c.line);
        // Twice magnified: no outline.
        EXPECT_TRUE(zoom.Image1->Outline().isEmpty());
    }
}

TEST(Inspector, FromFourTimesThePartIsOutlined) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    zoom.N2->trigger();  // 4 times
    const int w = zoom.Image1->width(), h = zoom.Image1->height();
    const int sceneW = form.ImageBack->width(), sceneH = form.ImageBack->height();
    f.Move(25, 25);
    const int left = SourceStart(25, w, sceneW, 4), top = SourceStart(25, h, sceneH, 4);
    // The button: scene (20, 20) to (40, 30).
    const QRect outline((20 - left) * 4, (20 - top) * 4, 20 * 4, 10 * 4);
    EXPECT_EQ(zoom.Image1->Outline(), outline);
    // On the screen only: the view keeps the scene's pixels, and the outline is painted.
    EXPECT_EQ(zoom.Image1->Picture.At(outline.left(), outline.top()) & 0xFFFFFF, kYellow);
    const QImage shown = zoom.Image1->grab().toImage();
    const QRgb corner = shown.pixel(outline.left(), outline.top()) & 0xFFFFFF;
    EXPECT_TRUE(corner == 0xFFFFFF || corner == 0x000000) << std::hex << corner;
    // No part, no outline: the see-through corner shows the backdrop.
    f.Move(12, 12);
    EXPECT_TRUE(zoom.Image1->Outline().isEmpty());
    zoom.N1->trigger();  // 2 times
    f.Move(25, 25);
    EXPECT_TRUE(zoom.Image1->Outline().isEmpty());
}

TEST(Inspector, TheLineIsCopiedByItsMenuAndByCtrlShiftC) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    f.Move(60, 50);
    const QString line = zoom.SourceLine->text();
    ASSERT_FALSE(line.isEmpty());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString());
    ASSERT_EQ(zoom.SourceLine->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_TRUE(zoom.SourceLine->actions().contains(zoom.SourceLine->Copy1));
    zoom.SourceLine->Copy1->trigger();
    EXPECT_EQ(clipboard->text(), line);

    clipboard->setText(QString());
    zoom.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&zoom));
    QTest::keyClick(zoom.SourceLine, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), line);
    EXPECT_TRUE(zoom.isVisible());
}

TEST(Inspector, CtrlShiftCInTheMainWindowCopiesTheLineToo) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without the zoom window: the line about the pixel under the pointer.
    f.Move(60, 50);
    clipboard->setText(QString());
    Activate(form);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string dot = " \u00B7 ";
    EXPECT_EQ(clipboard->text().toStdString(), "A" + dot + kPart + " 0 (setting.txt:15)" + dot +
                                                   "frame_a.bmp (50, 40)" + dot + "#0000FF");
    // With it, what it shows; the file check (Ctrl+C) stays as it was.
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    f.Move(80, 95);
    clipboard->setText(QString());
    const bool checking = form.N256C1->isChecked();
    Activate(form);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), zoom.SourceLine->text());
    EXPECT_NE(clipboard->text().indexOf("frame_b.bmp"), -1);
    EXPECT_EQ(form.N256C1->isChecked(), checking);
}

TEST(Inspector, CtrlClickAndTheMenuOpenThePictureUnderThePointer) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    using Kind = ScriptedDialogs::Kind;
    CtrlClick(form.ImageBack, 60, 50);
    EXPECT_EQ(f.dialogs->Texts(Kind::OpenFile),
              (std::vector<std::string>{f.SkinPath() + "/frame_a.bmp"}));
    // A Ctrl+click drags nothing.
    EXPECT_EQ(f.At(60, 50), kBlue);
    EXPECT_EQ(f.At(12 + 5, 12 + 5), kBlue);

    // The menu takes the pointer's last place.
    f.Move(80, 95);
    form.EditPicture1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::OpenFile).back(), f.SkinPath() + "/frame_b.bmp");

    // Where no picture made the pixel, it says so and opens nothing.
    const std::size_t opened = f.dialogs->Texts(Kind::OpenFile).size();
    CtrlClick(form.ImageBack, 12, 12);
    EXPECT_EQ(f.dialogs->Texts(Kind::OpenFile).size(), opened);
    ASSERT_FALSE(f.dialogs->Texts(Kind::Message).empty());
    EXPECT_EQ(f.dialogs->Texts(Kind::Message).back(),
              Cp932ToUtf8(form.Texts()[MoreText::NoPicture]));

    // A desktop with no program for the file: the failure is said in the strip, without a
    // box to close.
    const std::size_t messages = f.dialogs->Texts(Kind::Message).size();
    f.dialogs->OpenSucceeds = false;
    CtrlClick(form.ImageBack, 60, 50);
    EXPECT_EQ(f.dialogs->Texts(Kind::Message).size(), messages);
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::PictureNotOpened);
    EXPECT_TRUE(form.ReloadMessage->isVisible());
    EXPECT_TRUE(form.ReloadMessage->text().contains("frame_a.bmp"))
        << form.ReloadMessage->text().toStdString();
}

}  // namespace
}  // namespace quillon
