#include "FormFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include "definition/Model.h"
#include "definition/Messages.h"

namespace quillon::test {

bool Eventually(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(20);
    }
    return true;
}

TQuillonForm& FormFixture::Start() {
    Close();
    form = std::make_unique<TQuillonForm>(FormEnvironment{ExePath(), dialogs});
    zoom = std::make_unique<TZoomForm>(form.get());
    form->SetZoomForm(zoom.get());
    form->show();
    return *form;
}

void FormFixture::Close() {
    if (!form) return;
    form->close();
    zoom.reset();
    form.reset();
}

}  // namespace quillon::test
