// The zoom window: its settings through hiding, showing and restarting, the magnified
// view, the always-on-top mark, and a close that only hides.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <climits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Profile.h"
#include "scene/Magnifier.h"

namespace quillon {
namespace {

using test::FormFixture;
using test::SceneFixture;
using Kind = ScriptedDialogs::Kind;

// Returns the key names of [Main] in file order and as spelled in the file. ReadInteger would hide
// both, since it looks a key up by name and without regard to case.
std::vector<std::string> KeysOfMain(const std::string& iniPath) {
    std::vector<std::string> keys;
    bool inMain = false;
    const ProfileFile ini(iniPath);
    for (const AnsiString& line : ini.Lines()) {
        if (line.starts_with('[')) {
            // Each heading sets the flag anew, so keys of a later section are left out. The match
            // is exact: a file headed "[main]" would give no keys here, though the profile still
            // reads it.
            inMain = line == "[Main]";
        } else if (inMain && line.find('=') != AnsiString::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

// Asks the window itself. The menu's mark is a separate state, so the tests compare the two.
bool StaysOnTop(const QWidget& w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Places the window with its frame; offscreen windows have no frame.
void PlaceOuter(TZoomForm& zoom, QRect outer) {
    // In Qt, move() places the frame but resize() sets the size inside it, so the frame's
    // thickness is taken off first. With a frame adding 10 by 30, an outer 300 by 250 becomes an
    // inner 290 by 220.
    zoom.move(outer.topLeft());
    zoom.resize(outer.size() - (zoom.frameGeometry().size() - zoom.size()));
}

// The zoom window's stored outer place and size, factor and always-on-top mark.
void ExpectStoredZoom(const std::string& iniPath, QRect outer, int factor, bool onTop) {
    ProfileFile ini(iniPath);
    // A missing key reads as 0, so the expected rectangles must have no zero side or edge, or a
    // value never stored would pass.
    EXPECT_EQ(ini.ReadInteger("Main", "ZTop", 0), outer.top());
    EXPECT_EQ(ini.ReadInteger("Main", "ZLeft", 0), outer.left());
    EXPECT_EQ(ini.ReadInteger("Main", "ZWidth", 0), outer.width());
    EXPECT_EQ(ini.ReadInteger("Main", "ZHeight", 0), outer.height());
    EXPECT_EQ(ini.ReadInteger("Main", "Zoom", 0), factor);
    // The default is the opposite of what is expected, so a missing ZWtop fails instead of passing
    // by luck.
    EXPECT_EQ(ini.ReadBool("Main", "ZWtop", !onTop), onTop);
}

TEST(Zoom, FirstShowTakesTheDefaults) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    form.Z1Click();
    TZoomForm& zoom = *f.zoom;
    ASSERT_TRUE(zoom.isVisible());
    // Never placed, it is placed beside the main window (see NeverPlacedItOpensOffTheScene).
    EXPECT_EQ(zoom.frameGeometry().size(), QSize(350, 350));
    EXPECT_EQ(zoom.ZoomFactor, 2);
    EXPECT_FALSE(zoom.W1->isChecked());
    EXPECT_FALSE(StaysOnTop(zoom));
    // The zoom command hides it again, and the hiding stores all six keys in order.
    form.Z1Click();
    EXPECT_FALSE(zoom.isVisible());
    EXPECT_EQ(KeysOfMain(f.IniPath()),
              (std::vector<std::string>{"ZTop", "ZLeft", "ZWidth", "ZHeight", "zoom", "ZWtop"}));
}

TEST(Zoom, StoredSettingsAsRead) {
    struct Case {
        const char* name;
        const char* ini;
        int factor;
        bool mark;
        QRect outer;
    };
    const Case cases[] = {
        {"no file", nullptr, 2, false, {30, 30, 350, 350}},
        {"all keys",
         "[Main]\nZTop=44\nZLeft=55\nZWidth=300\nZHeight=250\nZoom=6\nZWtop=1\n",
         6,
         true,
         {55, 44, 300, 250}},
        {"any letter case",
         "[main]\nztop=12\nZLEFT=13\nzoom=4\nzwtop=1\n",
         4,
         true,
         {13, 12, 350, 350}},
        {"factor 0 is read as 2", "[Main]\nZoom=0\n", 2, false, {30, 30, 350, 350}},
        {"negative factor is read as 2", "[Main]\nZoom=-8\n", 2, false, {30, 30, 350, 350}},
        {"not a number", "[Main]\nZoom=big\nZTop=x\nZWtop=yes\n", 2, false, {30, 30, 350, 350}},
        {"odd factor kept", "[Main]\nZoom=3\n", 3, false, {30, 30, 350, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        if (c.ini) test::WriteFile(f.IniPath(), c.ini);
        f.Start().Z1Click();
        EXPECT_EQ(f.zoom->ZoomFactor, c.factor);
        EXPECT_EQ(f.zoom->W1->isChecked(), c.mark);
        EXPECT_EQ(StaysOnTop(*f.zoom), c.mark);
        if (c.outer.topLeft() == QPoint(30, 30)) {
            // No stored place: beside the main window, as NeverPlacedItOpensOffTheScene
            // shows.
            EXPECT_EQ(f.zoom->frameGeometry().size(), c.outer.size());
        } else {
            EXPECT_EQ(f.zoom->frameGeometry(), c.outer);
        }
    }
}

TEST(Zoom, NeverPlacedItOpensOffTheScene) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    const std::vector<Rect> scene = form.SceneWindowsOnScreen();
    ASSERT_FALSE(scene.empty());
    form.Z1Click();
    const QRect zoom = f.zoom->frameGeometry();
    EXPECT_TRUE(form.screen()->availableGeometry().contains(zoom));
    for (const Rect& w : scene) {
        EXPECT_FALSE(zoom.intersects(QRect(w.Left, w.Top, w.Width(), w.Height())))
            << w.Left << "," << w.Top;
    }
    // Once placed, its place is the user's: it comes back there.
    PlaceOuter(*f.zoom, QRect(40, 45, 300, 260));
    form.Z1Click();
    form.Z1Click();
    EXPECT_EQ(f.zoom->frameGeometry(), QRect(40, 45, 300, 260));
}

// Uses the ends of the int range and a negative height. No exact place is expected, only a size
// above zero and a view no larger than the desktop.
TEST(Zoom, WildStoredPlaceAndSizeStayWithinReason) {
    FormFixture f;
    test::WriteFile(f.IniPath(),
                    "[Main]\nZTop=-2147483648\nZLeft=2147483647\n"
                    "ZWidth=2147483647\nZHeight=-5\nZoom=2147483647\n");
    f.Start().Z1Click();
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    const QRect outer = f.zoom->frameGeometry();
    EXPECT_GT(outer.width(), 0);
    EXPECT_GT(outer.height(), 0);
    EXPECT_LE(f.zoom->Image1->width(), desktop.width());
    EXPECT_LE(f.zoom->Image1->height(), desktop.height());
    // The factor is still 2147483647 here. SourceStart cannot give an expected view for it, as
    // image + z - 1 would overflow, so only the width of the picture is compared.
    f.zoom->Magnify(10, 10);
    EXPECT_EQ(f.zoom->Image1->Picture.Width(), f.zoom->Image1->width());
}

// Follows the settings through three events: hiding stores all of them, showing reads them back
// over whatever is in memory, and closing the main window stores only place and size.
TEST(Zoom, SettingsSurviveHidingShowingAndRestart) {
    FormFixture f;
    {
        TQuillonForm& form = f.Start();
        TZoomForm& zoom = *f.zoom;
        form.Z1Click();
        PlaceOuter(zoom, QRect(120, 140, 300, 250));
        zoom.N3->trigger();  // 6 times
        zoom.W1->trigger();
        ASSERT_TRUE(zoom.W1->isChecked());
        zoom.Close1->trigger();
        EXPECT_FALSE(zoom.isVisible());
        ExpectStoredZoom(f.IniPath(), QRect(120, 140, 300, 250), 6, true);

        // What changes while it is hidden is replaced by the stored settings at the next show.
        zoom.move(0, 0);
        // Set directly, without the menu, so memory now differs from the file, which holds 6.
        zoom.ZoomFactor = 4;
        zoom.W1->setChecked(false);
        form.Z1Click();
        EXPECT_EQ(zoom.frameGeometry(), QRect(120, 140, 300, 250));
        EXPECT_EQ(zoom.ZoomFactor, 6);
        EXPECT_TRUE(zoom.W1->isChecked());
        EXPECT_TRUE(StaysOnTop(zoom));
        // This hide stores factor 6 and the mark once more. They are the values the file must
        // still hold after the close below.
        form.Z1Click();

        // Place and factor changed while hidden: the main window's close stores the place
        // and size, not the factor or the mark.
        PlaceOuter(zoom, QRect(210, 220, 280, 260));
        zoom.N4->trigger();
        zoom.W1->trigger();
        EXPECT_EQ(zoom.ZoomFactor, 8);
        EXPECT_FALSE(zoom.W1->isChecked());
        f.Close();
    }
    // The new place stands beside the old factor and mark. Had the close stored everything, this
    // would read 8 and false.
    ExpectStoredZoom(f.IniPath(), QRect(210, 220, 280, 260), 6, true);
    f.Start().Z1Click();
    EXPECT_EQ(f.zoom->frameGeometry(), QRect(210, 220, 280, 260));
    EXPECT_EQ(f.zoom->ZoomFactor, 6);
    EXPECT_TRUE(f.zoom->W1->isChecked());
}

// Every pixel of the view is the scene pixel its block stands for, or black beyond the
// scene.
void ExpectView(const TZoomForm& zoom, const Bitmap& scene, int left, int top, int factor) {
    // A failed ASSERT leaves only this helper, not the test that called it. The size checks come
    // first because the loops below take their bounds from the picture.
    const Bitmap& view = zoom.Image1->Picture;
    ASSERT_EQ(view.Width(), zoom.Image1->width());
    ASSERT_EQ(view.Height(), zoom.Image1->height());
    ASSERT_FALSE(view.Empty());
    int wrong = 0;
    for (int y = 0; y < view.Height(); ++y) {
        for (int x = 0; x < view.Width(); ++x) {
            // Each scene pixel fills a block of factor by factor. With factor 4 and left 10, view
            // columns 0 to 3 show scene column 10 and columns 4 to 7 show column 11.
            const int sx = left + x / factor, sy = top + y / factor;
            // left and top may be negative when the scene is smaller than the view, so both ends
            // are tested before At is called.
            const bool inside = sx >= 0 && sy >= 0 && sx < scene.Width() && sy < scene.Height();
            const Pixel expected = inside ? scene.At(sx, sy) : 0;
            // The mask compares colour only and drops the top byte. wrong counts each differing
            // pixel, but only the first five are printed, so a wholly wrong view does not flood
            // the log.
            if ((view.At(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF) && wrong++ < 5) {
                ADD_FAILURE() << "view (" << x << ", " << y << ") scene (" << sx << ", " << sy
                              << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The source's left edge along one side, worked out from the image's size.
int SourceStart(int mouse, int image, int scene, int z) {
    // Rounds the image up to whole blocks: 350 pixels at factor 4 give 352, which is 88 scene
    // pixels.
    const int side = (image + z - 1) / z * z;
    // Half the source lies before the pointer, but never past the scene's start. With side 352 and
    // factor 4, a pointer at 300 starts at 256, and one at 5 would start at -39 and is set to 0.
    int start = std::max(mouse - side / 2 / z, 0);
    // The far edge is applied last and wins, so the result can be negative. For a scene of 120 and
    // an image of 350 at factor 2, the start is first 0, then 120 - 175 = -55.
    if (start + side / z > scene) start = scene - side / z;
    return start;
}

TEST(Zoom, MouseOverTheSceneMagnifiesAroundIt) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    ASSERT_TRUE(form.Z1->isEnabled());
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    ASSERT_TRUE(zoom.isVisible());
    // Chosen after the show, because showing reads the factor from the settings again.
    zoom.N2->trigger();  // 4 times
    // Measured rather than derived from the stored size, which is that of the outer frame.
    const int w = zoom.Image1->width(), h = zoom.Image1->height();
    ASSERT_GT(w, 0);
    const int sceneW = form.ImageBack->width(), sceneH = form.ImageBack->height();

    struct Point {
        const char* name;
        int x, y;
    };
    // The points near two opposite corners reach the two limits in SourceStart, the scene's start
    // and its far edge.
    const Point points[] = {{"over the button", 25, 25},
                            {"near the corner", 5, 5},
                            {"middle", 300, 250},
                            {"bottom-right corner", sceneW - 1, sceneH - 1}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        f.Move(p.x, p.y);
        ExpectView(zoom, form.Scene(), SourceStart(p.x, w, sceneW, 4),
                   SourceStart(p.y, h, sceneH, 4), 4);
    }
    // The hover picture of the button is in the view: the copy is of the scene as it now is.
    f.Move(25, 25);
    const int left = SourceStart(25, w, sceneW, 4), top = SourceStart(25, h, sceneH, 4);
    // The first view pixel of the block under the pointer. When left and top are 0, that is view
    // pixel (100, 100).
    EXPECT_EQ(zoom.Image1->Picture.At((25 - left) * 4, (25 - top) * 4) & 0xFFFFFF, test::kYellow);
    // Presses and releases magnify too.
    f.Press(300, 250);
    ExpectView(zoom, form.Scene(), SourceStart(300, w, sceneW, 4), SourceStart(250, h, sceneH, 4),
               4);
    f.Release(300, 250);
}

TEST(Zoom, ViewShowsAtOnceAroundTheLastPointerOrTheCentre) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    TZoomForm& zoom = *f.zoom;
    const int sceneW = form.ImageBack->width(), sceneH = form.ImageBack->height();
    // Before the pointer has been on the scene: around its centre.
    form.Z1->trigger();
    ASSERT_TRUE(zoom.isVisible());
    int w = zoom.Image1->width(), h = zoom.Image1->height();
    ExpectView(zoom, form.Scene(), SourceStart(sceneW / 2, w, sceneW, 2),
               SourceStart(sceneH / 2, h, sceneH, 2), 2);
    // Hiding stores the current size, so the file must be edited after this line; an earlier edit
    // would be overwritten.
    form.Z1->trigger();

    // The pointer moved while the window was hidden; it comes back larger, around it.
    f.Move(600, 400);
    ProfileFile(f.IniPath()).Update([](ProfileFile& ini) {
        ini.WriteInteger("Main", "ZWidth", 420);
        ini.WriteInteger("Main", "ZHeight", 390);
    });
    form.Z1->trigger();
    // The window has a new size, so the old w and h no longer describe the view.
    w = zoom.Image1->width();
    h = zoom.Image1->height();
    ASSERT_EQ(zoom.frameGeometry().size(), QSize(420, 390));
    // The whole view is drawn at its new size: no strip of the old one is left.
    ExpectView(zoom, form.Scene(), SourceStart(600, w, sceneW, 2), SourceStart(400, h, sceneH, 2),
               2);
}

// Goes through several starts because a small error, such as a frame counted twice, would add up
// from one to the next.
TEST(Zoom, PlaceAndSizeSurviveRestartsUnchanged) {
    FormFixture f;
    test::WriteFile(f.IniPath(), "[Main]\nZTop=61\nZLeft=73\nZWidth=333\nZHeight=277\n");
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        TQuillonForm& form = f.Start();
        form.Z1Click();
        EXPECT_EQ(f.zoom->frameGeometry(), QRect(73, 61, 333, 277));
        // The second and fourth starts also store and read the settings within the session, so
        // both ways of saving are mixed.
        if (start % 2 == 1) {
            // Hidden and shown again within the session.
            form.Z1Click();
            form.Z1Click();
            EXPECT_EQ(f.zoom->frameGeometry(), QRect(73, 61, 333, 277));
        }
        f.Close();
        ProfileFile ini(f.IniPath());
        EXPECT_EQ(ini.ReadInteger("Main", "ZTop", 0), 61);
        EXPECT_EQ(ini.ReadInteger("Main", "ZLeft", 0), 73);
        EXPECT_EQ(ini.ReadInteger("Main", "ZWidth", 0), 333);
        EXPECT_EQ(ini.ReadInteger("Main", "ZHeight", 0), 277);
    }
}

TEST(Zoom, EightTimesRedrawsAtOnceAroundTheOrigin) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    // Puts the pointer far from the origin, so that a redraw around it would differ from the one
    // expected below.
    f.Move(400, 300);
    f.zoom->N4->trigger();
    EXPECT_EQ(f.zoom->ZoomFactor, 8);
    ExpectView(*f.zoom, form.Scene(), 0, 0, 8);
    // The top-left block is the scene's corner pixel, the see-through corner of no window.
    EXPECT_EQ(f.zoom->Image1->Picture.At(7, 7) & 0xFFFFFF, test::kFuchsia);
}

TEST(Zoom, SceneSmallerThanTheViewShowsBlackBeforeIt) {
    SceneFixture f;
    test::WriteFile(f.IniPath(), "[Main]\nWidth=120\nHeight=100\nZWidth=350\nZHeight=350\n");
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    f.Move(60, 50);  // factor 2: the source is wider than the scene
    const int w = zoom.Image1->width(), h = zoom.Image1->height();
    const int left = SourceStart(60, w, 120, 2), top = SourceStart(50, h, 100, 2);
    // Makes sure the case is really met: without a negative start there would be no black part to
    // check.
    ASSERT_LT(left, 0);
    ExpectView(zoom, form.Scene(), left, top, 2);
    // View column 0 stands for scene column left, which is negative, so it is black in every row.
    EXPECT_EQ(zoom.Image1->Picture.At(0, h - 1) & 0xFFFFFF, 0u);
}

TEST(Zoom, NothingIsDrawnWhileHidden) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.Move(25, 25);
    // The menu still changes the factor of a hidden window; only the drawing is left out.
    f.zoom->N4->trigger();
    f.zoom->Magnify(25, 25);
    EXPECT_TRUE(f.zoom->Image1->Picture.Empty());
    EXPECT_EQ(f.zoom->ZoomFactor, 8);
    (void)form;
}

TEST(Zoom, ResizingRedrawsAtTheNewSize) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    form.Z1->trigger();
    TZoomForm& zoom = *f.zoom;
    zoom.resize(200, 180);
    EXPECT_EQ(zoom.Image1->Picture.Width(), zoom.Image1->width());
    EXPECT_EQ(zoom.Image1->Picture.Height(), zoom.Image1->height());
    // As with a change of factor, the redraw starts at the scene's origin, not at the centre the
    // first show used.
    ExpectView(zoom, form.Scene(), 0, 0, 2);
}

TEST(Zoom, WriteFailureIsReportedAndTheWindowHidesAllTheSame) {
    struct Case {
        const char* name;
        void (*hide)(FormFixture&);
    };
    // The three ways to hide the window must behave alike. The lambdas capture nothing, so they
    // convert to plain function pointers.
    const Case cases[] = {
        {"zoom command", [](FormFixture& f) { f.form->Z1Click(); }},
        {"close item", [](FormFixture& f) { f.zoom->Close1->trigger(); }},
        {"close button", [](FormFixture& f) { f.zoom->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        const std::string original = "[Main]\r\nZTop=33\r\nZoom=4\r\n";
        test::WriteFile(f.IniPath(), original);
        f.Start().Z1Click();
        ASSERT_TRUE(f.zoom->isVisible());
        {
            // The limit lasts only for this block, so the checks after it run without it.
            test::FileSizeLimit limit(4);
            c.hide(f);
        }
        EXPECT_FALSE(f.zoom->isVisible());
        EXPECT_EQ(f.dialogs->Texts(Kind::Message),
                  std::vector<std::string>{"iniファイル書き込みエラーだよん"});
        // Compared byte for byte, so a file cut short by the failed write would show.
        EXPECT_EQ(test::ReadFile(f.IniPath()), original);
    }
}

TEST(Zoom, ClosingTheMainWindowWhileShownStoresOnlyPlaceAndSize) {
    FormFixture f;
    test::WriteFile(f.IniPath(), "[Main]\nZoom=4\nZWtop=0\n");
    TQuillonForm& form = f.Start();
    form.Z1Click();
    TZoomForm& zoom = *f.zoom;
    PlaceOuter(zoom, QRect(150, 160, 270, 230));
    // Factor 8 and the mark now exist only in memory. The close must leave the stored 4 and 0 as
    // they were.
    zoom.N4->trigger();
    zoom.W1->trigger();
    ASSERT_TRUE(zoom.isVisible());
    f.Close();
    ExpectStoredZoom(f.IniPath(), QRect(150, 160, 270, 230), 4, false);
    EXPECT_TRUE(f.dialogs->History.empty());
}

TEST(Zoom, FailedWriteAtCloseWhileShownGivesOneMessage) {
    FormFixture f;
    const std::string original = "[Main]\r\nZTop=33\r\nZoom=4\r\n";
    test::WriteFile(f.IniPath(), original);
    f.Start().Z1Click();
    ASSERT_TRUE(f.zoom->isVisible());
    {
        test::FileSizeLimit limit(4);
        f.Close();
    }
    test::ExpectSettingsUnwritable(f);
    EXPECT_EQ(test::ReadFile(f.IniPath()), original);
}

TEST(Zoom, AlwaysOnTopSetAndClearedWithoutMovingOrRereading) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    form.Z1Click();
    TZoomForm& zoom = *f.zoom;
    PlaceOuter(zoom, QRect(77, 88, 260, 240));
    // Factor 6 is not stored anywhere yet. Reading the settings again would bring back 2, which
    // the loop would notice.
    zoom.N3->trigger();
    // Each trigger flips the mark, which starts cleared, so the values must alternate from true.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        zoom.W1->trigger();
        EXPECT_EQ(zoom.W1->isChecked(), on);
        EXPECT_EQ(StaysOnTop(zoom), on);
        EXPECT_TRUE(zoom.isVisible());
        EXPECT_EQ(zoom.frameGeometry(), QRect(77, 88, 260, 240));
        // The window's re-showing is no show or hide of the user's: nothing was stored
        // and the settings were not read again.
        EXPECT_EQ(zoom.ZoomFactor, 6);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(f.IniPath())));
    }
    // A real hide, unlike those above: now the file is written, with the mark as the last round
    // left it.
    form.Z1Click();
    EXPECT_TRUE(ProfileFile(f.IniPath()).ReadBool("Main", "ZWtop", false));
    EXPECT_TRUE(f.dialogs->History.empty());
}

TEST(Zoom, CloseButtonOnlyHidesAndNeverEndsTheProgram) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    form.Z1Click();
    EXPECT_TRUE(f.zoom->close());
    EXPECT_FALSE(f.zoom->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadInteger("Main", "Zoom", 0), 2);

    // Even as the only window on screen, closing it does not end the program: inside the
    // running message loop, a program that ended would leave it with 0, before the exit
    // code of our own that follows the close.
    form.Z1Click();
    // Leaves the zoom window as the only visible one, the case in which Qt may end a program when
    // a window closes.
    form.hide();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // Both steps need the running loop. The exit is queued only after the close, so a quit caused
    // by the close would come first and exec would return 0 instead of 7.
    QTimer::singleShot(0, f.zoom.get(), [&f] {
        f.zoom->close();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_EQ(lastClosed.count(), 0);
    EXPECT_FALSE(f.zoom->isVisible());
    form.show();
}

}  // namespace
}  // namespace quillon
