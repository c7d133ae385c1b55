#include "SceneFixture.h"

namespace quillon::test {

SceneFixture::SceneFixture() {
    WriteFile(dir / "setting.txt",
              "//Scene test\n"
              "-%skin%\n"
              "chip,32,8\n"
              "frame_a,100,80\n"
              "btn,20,10\nbtn_h,20,10\nbtn_p,20,10\n"
              "ho,20,10\nho_h,20,10\n"
              "frame_b,60,60\n"
              "@chip\n"
              ".A=100,80,10,10,3\n"
              ".B=60,60,50,40,1\n"
              "*A\n"
              "frame_a,0,0,0,NONFILE,NONFILE,0,0,\n"
              "btn,10,10,0,btn_h,btn_p,0,0,\n"
              "ho,40,10,0,ho_h,NONFILE,0,0,\n"
              "*B\n"
              "frame_b,0,0,0,NONFILE,NONFILE,0,0,\n");
    WriteFile(SkinPath() + "/chip.bmp", SolidBmp(32, 8, 0x336699));
    WriteFile(SkinPath() + "/frame_a.bmp", SolidBmp(100, 80, kBlue, 24, kFuchsia, 5));
    WriteFile(SkinPath() + "/btn.bmp", SolidBmp(20, 10, kGreen));
    WriteFile(SkinPath() + "/btn_h.bmp", SolidBmp(20, 10, kYellow));
    WriteFile(SkinPath() + "/btn_p.bmp", SolidBmp(20, 10, kRed));
    WriteFile(SkinPath() + "/ho.bmp", SolidBmp(20, 10, kWhite));
    WriteFile(SkinPath() + "/ho_h.bmp", SolidBmp(20, 10, kBlack));
    WriteFile(SkinPath() + "/frame_b.bmp", SolidBmp(60, 60, 0x808080, 8));
}

TQuillonForm& SceneFixture::StartLoaded() {
    TQuillonForm& form = Start();
    // As a drop arrives: through the handler guard, which says what the drawing met.
    form.Guard([&] { form.DropPaths({QString::fromStdString(SkinPath())}); });
    return form;
}

std::uint32_t SceneFixture::At(int x, int y) const {
    return form->Scene().At(x, y) & 0xFFFFFF;
}

namespace {

void Send(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

void SceneFixture::Press(int x, int y, Qt::MouseButton button) {
    Send(form->ImageBack, QEvent::MouseButtonPress, x, y, button, button);
}

void SceneFixture::Move(int x, int y, Qt::MouseButtons buttons) {
    Send(form->ImageBack, QEvent::MouseMove, x, y, Qt::NoButton, buttons);
}

void SceneFixture::Release(int x, int y, Qt::MouseButton button) {
    Send(form->ImageBack, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
}

}  // namespace quillon::test
