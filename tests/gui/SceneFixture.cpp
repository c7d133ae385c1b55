/*
 * Writes the scene skin to disk when constructed, then plays the user against a started form: the
 * skin arrives as a drop, and mouse events go to ImageBack. A form must be started before At,
 * Press, Move or Release, since these go through the form pointer.
 */
#include "SceneFixture.h"

namespace quillon::test {

SceneFixture::SceneFixture() { WriteSceneSkin(dir.Path(), SkinPath()); }

TQuillonForm& SceneFixture::StartLoaded() {
    TQuillonForm& form = Start();
    // As a drop arrives: through the handler guard, which says what the drawing met.
    form.Guard([&] { form.DropPaths({QString::fromStdString(SkinPath())}); });
    return form;
}

std::uint32_t SceneFixture::At(int x, int y) const { return form->Scene().At(x, y) & 0xFFFFFF; }

namespace {

void Send(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // sendEvent runs the handlers before it returns, so a test can look at the scene right after.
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
    // Qt lists the buttons still held, so a release of the sole button carries none.
    Send(form->ImageBack, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
}

}  // namespace quillon::test
