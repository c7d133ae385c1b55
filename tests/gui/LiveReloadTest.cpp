// Following changes: the scene follows the skin's files while its author edits them.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "BmpBuilder.h"
#include "SceneFixture.h"
#include "platform/Profile.h"
#include "ui/SkinWatcher.h"

namespace quillon {
namespace {

using namespace test;

// Lets every pending change arrive and any reload it starts run.
void Settle() { QTest::qWait(600); }

// Gives the tests a session whose state differs from the files: window A stands where the user
// dropped it, not where its definition line puts it. A reload that keeps the user's changes can
// then be told from one that starts over.
struct LiveFixture : SceneFixture {
    TQuillonForm& StartDragged() {
        TQuillonForm& form = StartLoaded();
        // Window A dragged by its frame from (15, 15) to (115, 15): its button now sits
        // at (120, 20), and B shows beside it.
        Press(15, 15);
        // The pointer goes 100 pixels right, so A's left edge goes from 10 to 110 and its top
        // stays at 10. The press has to land on A's frame, left of and above the button that
        // begins at (20, 20).
        Move(115, 15, Qt::LeftButton);
        Release(115, 15);
        EXPECT_EQ(form.Model().WindowList[0].Left, 110);
        return form;
    }
    std::string Definitions() const { return dir / "setting.txt"; }
};

// The steps run in order on one form, so they add up: the button is green, then white, then black,
// then red through another picture. No step expects the colour already showing, so a wait cannot
// succeed on the old scene.
TEST(LiveReload, ChangesShowInPlaceWithoutMessageBoxes) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    ASSERT_EQ(f.At(125, 25), kGreen);
    struct Step {
        const char* name;
        std::function<void()> change;
        int x, y;
        std::uint32_t shown;
    };
    const Step steps[] = {
        {"a picture overwritten",
         [&] { WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite)); }, 125, 25, kWhite},
        {"a picture replaced by a new file renamed over it",
         [&] {
             // Written under another name first, so the watched path receives a different file
             // instead of new contents in the same one. Editors that save through a temporary file
             // do the same.
             WriteFile(f.SkinPath() + "/btn.new", SolidBmp(20, 10, kBlack));
             std::filesystem::rename(f.SkinPath() + "/btn.new", f.SkinPath() + "/btn.bmp");
         },
         125, 25, kBlack},
        {"a definition line changed",
         [&] {
             std::string text = ReadFile(f.Definitions());
             // The text replaced is exactly 12 characters long. It must be in the fixture's file,
             // since replace() throws when find() returns npos.
             text.replace(text.find("btn,10,10,0,"), 12, "btn_p,10,10,0,");
             WriteFile(f.Definitions(), text);
         },
         125, 25, kRed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Taken before the change, as the reload may run as soon as the wait below lets events
        // through.
        const int before = form.LiveReloads;
        s.change();
        EXPECT_TRUE(Eventually([&] { return f.At(s.x, s.y) == s.shown; }));
        // More than one reload is allowed here, because one save can arrive as several changes;
        // ABurstGivesOneReload holds the exact count.
        EXPECT_GT(form.LiveReloads, before);
        // The dragged window stays where it was dropped.
        EXPECT_EQ(form.Model().WindowList[0].Left, 110);
        EXPECT_EQ(form.Model().WindowList[0].Top, 10);
        // A's definition line still says (10, 10), so backdrop at (15, 15) shows that the picture,
        // like the model, was not put back there.
        EXPECT_EQ(f.At(15, 15), kFuchsia);
        EXPECT_TRUE(f.dialogs->History.empty());
        EXPECT_FALSE(form.ReloadMessage->isVisible());
    }
}

TEST(LiveReload, NewAndRemovedWindowsAndTheViewMenu) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    std::string text = ReadFile(f.Definitions());
    // B goes; C comes, placed by the checked set (usual): at (300, 5), shown.
    text.replace(text.find(".B=60,60,50,40,1\n"), 17, ".C=20,20,300,5,1\n");
    text.replace(text.find("*B\n"), 3, "*C\n");
    WriteFile(f.Definitions(), text);
    // The size is tested before the second window is looked at, so the condition never reads past
    // the end of a shorter list while the reload is still to come.
    ASSERT_TRUE(Eventually([&] {
        return form.Model().WindowList.size() == 2 && form.Model().WindowList[1].Name == "C";
    }));
    // Any further reload has to be over before the state is checked, or it could change what the
    // lines below see.
    Settle();
    EXPECT_EQ(form.Model().WindowList[0].Left, 110);
    EXPECT_EQ(form.Model().WindowList[1].Left, 300);
    EXPECT_TRUE(form.Model().WindowList[1].Visible);
    // C is 20 by 20 at (300, 5), so this point lies 5 pixels inside its corner.
    EXPECT_EQ(f.At(305, 10), kGrey);
    EXPECT_EQ(f.At(80, 95), kFuchsia);  // where B was
    QStringList captions;
    for (QAction* item : form.ShowItems->Items()) captions << item->text();
    EXPECT_EQ(captions, (QStringList{"A", "C"}));
    // The items stand in the order of the window list, so item 1 is C and its mark follows C's
    // Visible.
    EXPECT_TRUE(form.ShowItems->Items()[1]->isChecked());
}

TEST(LiveReload, ABrokenLineKeepsTheSceneAndSaysWhereUntilMended) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    const std::string good = ReadFile(f.Definitions());
    std::string broken = good;
    // Two of the five numbers are dropped, which makes the line unreadable. The 16 characters
    // replaced leave out the line end, so the line keeps its number, 13, which the message must
    // name.
    broken.replace(broken.find(".B=60,60,50,40,1"), 16, ".B=60,60,50");
    WriteFile(f.Definitions(), broken);
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    EXPECT_TRUE(form.ReloadMessage->text().startsWith("setting.txt:13: "))
        << form.ReloadMessage->text().toStdString();
    EXPECT_TRUE(f.dialogs->History.empty());
    // The last good scene stays, dragged window included.
    EXPECT_EQ(f.At(125, 25), kGreen);
    // B covers (50, 40) to (109, 99), so grey here means that the window with the broken line is
    // still drawn from the last good reading.
    EXPECT_EQ(f.At(80, 95), kGrey);

    // Putting the good text back must clear the message by itself, and the way through the failed
    // reading must not have cost A its dragged place.
    WriteFile(f.Definitions(), good);
    EXPECT_TRUE(Eventually([&] { return !form.ReloadMessage->isVisible(); }));
    EXPECT_EQ(form.Model().WindowList[0].Left, 110);
}

TEST(LiveReload, AHalfWrittenPictureIsTriedAgainThenReported) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    // Caught half written: a retry shortly after finds it whole, and nothing is reported.
    const std::string whole = SolidBmp(20, 10, kWhite);
    // An ordinary BMP has 14 bytes of file header and 40 of picture header, so 30 bytes end inside
    // the headers and hold no pixels at all.
    WriteFile(f.SkinPath() + "/btn.bmp", whole.substr(0, 30));
    // The timer fires while Eventually waits, so the file is completed between the first reading
    // and the retry. The lambda holds references to locals, which is sound because the waits below
    // outlast its 250 ms.
    QTimer::singleShot(250, [&] { WriteFile(f.SkinPath() + "/btn.bmp", whole); });
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));
    Settle();
    EXPECT_FALSE(form.ReloadMessage->isVisible());

    // Left broken: reported once the retry fails too, and the old picture stays.
    WriteFile(f.SkinPath() + "/btn.bmp", whole.substr(0, 30));
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    EXPECT_TRUE(form.ReloadMessage->text().contains("btn.bmp"));
    // The white picture was the last one read whole; the second broken write must not blank the
    // button or bring back the green.
    EXPECT_EQ(f.At(125, 25), kWhite);
    EXPECT_TRUE(f.dialogs->History.empty());
}

TEST(LiveReload, ABurstGivesOneReload) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    // Whatever the start and the drag set off must be over before the count is taken, since the
    // test compares exact numbers.
    Settle();
    const int before = form.LiveReloads;
    for (int i = 0; i < 50; ++i) {
        WriteFile(f.SkinPath() + "/extra" + std::to_string(i) + ".txt", "x");
        // Waits at files 0, 10, 20, 30 and 40, so the changes reach the form over several turns of
        // the event loop and not in one batch.
        if (i % 10 == 0) QTest::qWait(5);
    }
    // The one visible change comes last. A white button proves that the reload ran after the end
    // of the burst, and the Settle that follows gives a surplus second reload time to show up in
    // the count.
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));
    Settle();
    EXPECT_EQ(form.LiveReloads, before + 1);
}

TEST(LiveReload, TheItemSpeaksEachShippedLanguage) {
    FormFixture f;
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    TQuillonForm& form = f.Start();
    EXPECT_EQ(form.Follow1->text(), QString("&Follow changes"));
    // The languages follow the fixed items of the Options menu when language.txt is present, so
    // the last action is the last language. The file therefore has to be written before Start.
    const QList<QAction*> options = form.O1->actions();
    options.back()->trigger();  // Japanese
    EXPECT_EQ(form.Follow1->text(), QString::fromUtf8("変更に追従(&F)"));
}

TEST(LiveReload, NothingIsFollowedWhenTheItemIsOff) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    ASSERT_TRUE(form.Follow1->isChecked());
    form.Follow1->trigger();
    ASSERT_FALSE(form.Follow1->isChecked());
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    Settle();
    // The count has been zero since the start, so this also shows that loading the skin and
    // dragging a window do not count as live reloads.
    EXPECT_EQ(form.LiveReloads, 0);
    EXPECT_EQ(f.At(125, 25), kGreen);

    // The mark is kept in the settings file, and read at the next start.
    f.Close();
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "Follow", ""), "0");
    // Close ended the first form, so its reference must not be used any more; the new form reads
    // the mark from the file.
    TQuillonForm& again = f.Start();
    EXPECT_FALSE(again.Follow1->isChecked());
}

// The whole scene as a fresh session composes it from the files on disk, with the form's
// windows where the form has them.
bool SceneMatchesFiles(LiveFixture& f, TQuillonForm& form) {
    // The comparison is between a session that went through reloads and one that read the files
    // once. Both use the same paths and skin folder, so a difference points to something a reload
    // left stale.
    NoTextRenderer text;
    SkinSession fresh(form.Session().Paths(), text);
    fresh.SetSkinFolder(f.SkinPath());
    if (fresh.Load().Result != LoadResult::Outcome::Loaded) return false;
    // The loops below take their bounds from the form's scene, so the fresh scene must have the
    // same size before its pixels are read.
    fresh.SetSceneSize(form.Scene().Width(), form.Scene().Height());
    // Composed as the other is: its windows placed, shown and stacked alike.
    fresh.ComposeLike(form.Session());
    for (int y = 0; y < form.Scene().Height(); ++y) {
        for (int x = 0; x < form.Scene().Width(); ++x) {
            // The mask leaves out the top byte, so pixels count as equal when their three colour
            // bytes are.
            if ((form.Scene().At(x, y) & 0xFFFFFF) != (fresh.Scene().At(x, y) & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return true;
}

TEST(LiveReload, AChangeDuringTheCheckQuestionWaitsForTheAnswer) {
    LiveFixture f;
    // btn_p of the wrong size: the file check asks whether to go on.
    WriteFile(f.SkinPath() + "/btn_p.bmp", SolidBmp(21, 10, kRed));
    TQuillonForm& form = f.StartLoaded();
    // Turned on after the skin is loaded, so the question about the 21 pixel wide picture first
    // comes with the reload below.
    form.N256C1->setChecked(true);
    Settle();
    f.dialogs->History.clear();
    bool changedWhileOpen = false;
    f.dialogs->WhileOpen = [&](const ScriptedDialogs::Shown& shown) {
        // Acts on the first question only, so a later one would not write the files again.
        if (shown.kind != ScriptedDialogs::Kind::Confirm || changedWhileOpen) return;
        changedWhileOpen = true;
        // Saved while the question is open; the follow timer runs in its event loop.
        WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
        WriteFile(f.SkinPath() + "/frame_b.bmp", SolidBmp(60, 60, kBlack));
        // Longer than the 600 ms that Settle allows for a reload, so the follow timer surely comes
        // due while the question is still open. A reload at that point would run inside the one
        // that is asking.
        QTest::qWait(700);
    };
    f.dialogs->ConfirmAnswers = {true};
    // The dialog is answered within trigger(), so the callback has run and the question is counted
    // when it returns.
    form.R1->trigger();
    ASSERT_TRUE(changedWhileOpen);
    ASSERT_EQ(f.dialogs->Texts(ScriptedDialogs::Kind::Confirm).size(), 1u);
    // The change made during the question is shown once it is answered.
    EXPECT_TRUE(Eventually([&] { return f.At(25, 25) == kWhite; }));
    // B's frame was saved during the question too; both files must come from the same state on
    // disk, which the full comparison below confirms.
    EXPECT_EQ(f.At(80, 95), kBlack);
    EXPECT_TRUE(SceneMatchesFiles(f, form));
}

TEST(LiveReload, AFirstReadingMadeByAFollowedChangeReadsTheStoredSets) {
    LiveFixture f;
    const std::string good = ReadFile(f.Definitions());
    std::string broken = good;
    broken.replace(broken.find(".B=60,60,50,40,1"), 16, ".B=60,60,50");
    WriteFile(f.Definitions(), broken);
    // Each entry gives left, top and shown, so the first set puts A at (200, 150) and hides B. It
    // is in place before the start, while the definitions are still broken.
    WriteFile(f.IniPath(), "[Set1]\r\nA=200,150,1\r\nB=5,5,0\r\n");
    TQuillonForm& form = f.StartLoaded();
    // A failed reading at the start is told in a message box, unlike the failed live reloads in
    // the other tests.
    ASSERT_EQ(f.dialogs->Texts(ScriptedDialogs::Kind::Message).size(), 1u);
    ASSERT_FALSE(form.Model().SkinLoaded);

    WriteFile(f.Definitions(), good);
    ASSERT_TRUE(Eventually([&] { return form.Model().SkinLoaded; }));
    // The followed change made the first good reading. Had it passed over the stored sets,
    // choosing the first one could not place A at (200, 150).
    form.N6->trigger();  // F1
    EXPECT_TRUE(form.N6->isChecked());
    EXPECT_EQ(form.Model().WindowList[0].Left, 200);
    EXPECT_EQ(form.Model().WindowList[0].Top, 150);
    EXPECT_FALSE(form.Model().WindowList[1].Visible);
    EXPECT_EQ(f.At(250, 200), kBlue);
}

TEST(LiveReload, OurOwnSettingsFileIsNotFollowed) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    Settle();
    // Hovering the button: a reload would drop it.
    f.Move(125, 25);
    ASSERT_EQ(f.At(125, 25), kYellow);
    // setChecked does not emit triggered, as choosing the item would; the save below then goes to
    // the set that is checked, the first.
    form.N6->setChecked(true);
    const int before = form.LiveReloads;
    form.S2->trigger();
    // Makes sure that the settings file was really written; otherwise the unchanged count below
    // would prove nothing.
    ASSERT_NE(ReadFile(f.IniPath()).find("[Set1]"), std::string::npos);
    Settle();
    EXPECT_EQ(form.LiveReloads, before);
    EXPECT_EQ(f.At(125, 25), kYellow);
    EXPECT_FALSE(form.ReloadMessage->isVisible());
}

TEST(LiveReload, TheSkinFolderMovedAwayAndBack) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    Settle();
    const std::string away = f.SkinPath() + ".away";
    std::filesystem::rename(f.SkinPath(), away);
    ASSERT_TRUE(Eventually([&] { return form.Notice().What == FollowNotice::Kind::FolderGone; }));
    EXPECT_TRUE(form.ReloadMessage->text().contains(QString::fromStdString(f.SkinPath())));
    // The pictures already read stay in use while their folder is gone.
    EXPECT_EQ(f.At(125, 25), kGreen);

    std::filesystem::rename(away, f.SkinPath());
    EXPECT_TRUE(Eventually([&] { return !form.ReloadMessage->isVisible(); }));
    // The strip going away is not enough: a later save must still be noticed in the folder that
    // came back.
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));

    // Replaced by a copy: the copy is what is followed from then on.
    std::filesystem::rename(f.SkinPath(), away);
    std::filesystem::copy(away, f.SkinPath(), std::filesystem::copy_options::recursive);
    Settle();
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kBlack));
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kBlack; }));
    // The folder moved away is the one first followed, and a watch can stay with a folder through
    // a rename. Red here would mean that the old folder is still being listened to.
    WriteFile(away + "/btn.bmp", SolidBmp(20, 10, kRed));
    Settle();
    EXPECT_EQ(f.At(125, 25), kBlack);
}

TEST(LiveReload, TheStripLiesUnderTheSceneAndCanBeDismissed) {
    LiveFixture f;
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    TQuillonForm& form = f.StartDragged();
    const QSize scene = form.ImageBack->size();
    // Both sizes are taken before the strip appears, to show that the window grows by it and later
    // returns to the same height.
    const int clientHeight = form.centralWidget()->height();
    std::string broken = ReadFile(f.Definitions());
    // The broken line is now over 500 characters long, while the message must stay under 300.
    broken.replace(broken.find(".B=60,60,50,40,1"), 16, ".B=60,60,50" + std::string(500, 'x'));
    WriteFile(f.Definitions(), broken);
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    // The place once, the line cut.
    const QString text = form.ReloadMessage->text();
    EXPECT_TRUE(text.startsWith("setting.txt:13: This line is wrong: .B=60,60,50xxx"))
        << text.toStdString();
    EXPECT_LT(text.size(), 300);
    EXPECT_EQ(form.ImageBack->size(), scene);
    EXPECT_EQ(form.ReloadStrip->geometry().top(), scene.height());
    EXPECT_GT(form.centralWidget()->height(), clientHeight);
    // The scene keeps its mouse where the old line lay.
    f.Press(120, 12);
    f.Move(170, 12, Qt::LeftButton);
    f.Release(170, 12);
    EXPECT_EQ(form.Model().WindowList[0].Left, 160);

    // A message already on show must be worded anew in the language chosen, with its place kept.
    form.O1->actions().back()->trigger();  // Japanese
    EXPECT_TRUE(form.ReloadMessage->text().startsWith(
        QString::fromUtf8("setting.txt:13: この行が正しくありません")));

    form.ReloadDismiss->click();
    EXPECT_FALSE(form.ReloadMessage->isVisible());
    EXPECT_EQ(form.centralWidget()->height(), clientHeight);
}

TEST(LiveReload, FindingsNameTheirLine) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    form.N256C1->setChecked(true);
    Settle();
    // One pixel wider than the button's other pictures, which the file check reports. In a live
    // reload the finding goes to the strip, with the line that names the picture.
    WriteFile(f.SkinPath() + "/btn_h.bmp", SolidBmp(21, 10, kYellow));
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    EXPECT_TRUE(form.ReloadMessage->text().contains("setting.txt:6: "))
        << form.ReloadMessage->text().toStdString();
    EXPECT_TRUE(form.ReloadMessage->text().contains("btn_h"));
}

TEST(LiveReload, WithoutWatchesFoldersAreLookedAtOnATimer) {
    LiveFixture f;
    TQuillonForm& form = f.Start();
    // Both settings are made before the skin is dropped, so the folder meets the limit of zero as
    // soon as it is to be followed and falls back to being polled every 100 ms.
    form.Watcher()->SetWatchLimit(0);
    form.Watcher()->SetPollInterval(100);
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::WatchesRanOut);
    EXPECT_GT(form.Watcher()->PolledFolders(), 0);
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    EXPECT_TRUE(Eventually([&] { return f.At(25, 25) == kWhite; }));
}

TEST(LiveReload, FollowingAgainCatchesUp) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    form.Follow1->trigger();
    ASSERT_FALSE(form.Follow1->isChecked());
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    Settle();
    EXPECT_EQ(f.At(125, 25), kGreen);
    form.Follow1->trigger();
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));
    // The edit made while following was off is caught up with in a single reload, the first since
    // the start.
    EXPECT_EQ(form.LiveReloads, 1);
}

// A reload while a window is dragged: the drag goes on over the new scene, the window
// following the pointer while the button is held.
TEST(LiveReload, ADragGoesOnOverTheReloadedScene) {
    struct Case {
        const char* name;
        std::function<void(LiveFixture&)> change;
    };
    const Case cases[] = {
        {"a picture",
         [](LiveFixture& f) { WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite)); }},
        {"a definition line",
         [](LiveFixture& f) {
             std::string text = ReadFile(f.Definitions());
             text.replace(text.find("btn,10,10,0,"), 12, "btn_p,10,10,0,");
             WriteFile(f.Definitions(), text);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a form of its own, so a drag never starts from the place the last case
        // left.
        LiveFixture f;
        TQuillonForm& form = f.StartLoaded();
        f.Press(15, 15);
        // The button stays held from here to the Release, so the reload falls in the middle of the
        // drag.
        f.Move(65, 15, Qt::LeftButton);
        ASSERT_EQ(form.Model().WindowList[0].Left, 60);
        const int before = form.LiveReloads;
        c.change(f);
        ASSERT_TRUE(Eventually([&] { return form.LiveReloads > before; }));
        EXPECT_EQ(form.Session().DragWindow(), 0);
        // A was gripped 5 pixels in from its corner both ways, so a pointer at (115, 25) puts it
        // at (110, 20). A reload that lost the grip would give another place.
        f.Move(115, 25, Qt::LeftButton);
        EXPECT_EQ(form.Model().WindowList[0].Left, 110);
        EXPECT_EQ(form.Model().WindowList[0].Top, 20);
        f.Release(115, 25);
        EXPECT_EQ(form.Session().DragWindow(), -1);
        EXPECT_EQ(f.At(15, 15), kFuchsia);
        EXPECT_TRUE(SceneMatchesFiles(f, form));
    }
}

// A window's line moves it: a window the user never dragged takes its new place; a dragged
// one keeps the user's, and one hidden from the View menu stays hidden.
TEST(LiveReload, WindowsTheUserLeftAloneTakeTheirNewPlaces) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();  // A dragged to (110, 10)
    // Replaces the first match of a line's text, which must be there as written: replace() throws
    // on npos. Later edits therefore start from the text the earlier ones left.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string text = ReadFile(f.Definitions());
        text.replace(text.find(from), from.size(), to);
        WriteFile(f.Definitions(), text);
    };
    edit(".A=100,80,10,10,3", ".A=100,80,30,30,3");
    edit(".B=60,60,50,40,1", ".B=60,60,250,40,1");
    // B's line was saved last, so once B has its new place, A's changed line has been read as well
    // and A was left at (110, 10) on purpose.
    ASSERT_TRUE(Eventually([&] { return form.Model().WindowList[1].Left == 250; }));
    EXPECT_EQ(form.Model().WindowList[0].Left, 110);
    EXPECT_EQ(form.Model().WindowList[0].Top, 10);
    EXPECT_EQ(f.At(255, 45), kGrey);
    EXPECT_TRUE(SceneMatchesFiles(f, form));

    form.ShowItems->Items()[1]->trigger();
    ASSERT_FALSE(form.Model().WindowList[1].Visible);
    // The line moves B and still ends in 1, for shown. The new place is taken, since the user
    // never dragged B, but the user's hiding outweighs the 1.
    edit(".B=60,60,250,40,1", ".B=60,60,260,50,1");
    ASSERT_TRUE(Eventually([&] { return form.Model().WindowList[1].Left == 260; }));
    EXPECT_EQ(form.Model().WindowList[1].Top, 50);
    EXPECT_FALSE(form.Model().WindowList[1].Visible);
    EXPECT_EQ(f.At(265, 55), kFuchsia);

    // Choosing the set again forgets what the user did: every window as its line says.
    form.N4->trigger();
    EXPECT_EQ(form.Model().WindowList[0].Left, 30);
    EXPECT_TRUE(form.Model().WindowList[1].Visible);
    // With the drag forgotten, A follows its line again.
    edit(".A=100,80,30,30,3", ".A=100,80,40,30,3");
    EXPECT_TRUE(Eventually([&] { return form.Model().WindowList[0].Left == 40; }));
}

}  // namespace
}  // namespace quillon
