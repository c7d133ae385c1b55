/*
 * Helpers for the window tests: they wait while events are processed, count differing pixels, and
 * open or close the main window together with its zoom window.
 */
#include "FormFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "definition/Messages.h"
#include "definition/Model.h"
#include "diff/SkinDiff.h"

namespace quillon::test {

bool Eventually(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        // Waiting here runs the event loop, so timers and queued events can make the condition
        // true.
        QTest::qWait(20);
    }
    return true;
}

void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

int Differences(const Bitmap& a, const Bitmap& b) {
    // Bitmaps of different sizes give -1, which fails a check for 0 as well as one for more than
    // 0.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int differences = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) differences += PixelsDiffer(a.At(x, y), b.At(x, y));
    }
    return differences;
}

void ExpectSettingsUnwritable(const FormFixture& f) {
    const std::vector<std::string> said = f.dialogs->Texts(ScriptedDialogs::Kind::Message);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("iniファイル書き込みエラーだよん\n")) << said[0];
    // Which file, in the reason the system gave.
    EXPECT_NE(said[0].find(f.IniPath()), std::string::npos) << said[0];
}

TQuillonForm& FormFixture::Start() {
    // A second start first tears down the previous pair of windows.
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
    // The zoom window was built with a pointer to the form, so it goes first.
    zoom.reset();
    form.reset();
}

}  // namespace quillon::test
