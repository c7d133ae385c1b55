// Following changes: the scene follows the skin's files while its author edits them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "BmpBuilder.h"
#include "SceneFixture.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

using namespace test;

// Runs the event loop until the condition holds or the time runs out.
bool Eventually(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(20);
    }
    return true;
}

// Lets every pending change arrive and any reload it starts run.
void Settle() { QTest::qWait(600); }

struct LiveFixture : SceneFixture {
    TQuillonForm& StartDragged() {
        TQuillonForm& form = StartLoaded();
        // Window A dragged by its frame from (15, 15) to (115, 15): its button now sits
        // at (120, 20), and B shows beside it.
        Press(15, 15);
        Move(115, 15, Qt::LeftButton);
        Release(115, 15);
        EXPECT_EQ(form.Model().WindowList[0].Left, 110);
        return form;
    }
    std::string Definitions() const { return dir / "setting.txt"; }
};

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
         [&] { WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite)); }, 125, 25,
         kWhite},
        {"a picture replaced by a new file renamed over it",
         [&] {
             WriteFile(f.SkinPath() + "/btn.new", SolidBmp(20, 10, kBlack));
             std::filesystem::rename(f.SkinPath() + "/btn.new", f.SkinPath() + "/btn.bmp");
         },
         125, 25, kBlack},
        {"a definition line changed",
         [&] {
             std::string text = ReadFile(f.Definitions());
             text.replace(text.find("btn,10,10,0,"), 12, "btn_p,10,10,0,");
             WriteFile(f.Definitions(), text);
         },
         125, 25, kRed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int before = form.LiveReloads;
        s.change();
        EXPECT_TRUE(Eventually([&] { return f.At(s.x, s.y) == s.shown; }));
        EXPECT_GT(form.LiveReloads, before);
        // The dragged window stays where it was dropped.
        EXPECT_EQ(form.Model().WindowList[0].Left, 110);
        EXPECT_EQ(form.Model().WindowList[0].Top, 10);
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
    ASSERT_TRUE(Eventually([&] { return form.Model().WindowList.size() == 2 &&
                                        form.Model().WindowList[1].Name == "C"; }));
    Settle();
    EXPECT_EQ(form.Model().WindowList[0].Left, 110);
    EXPECT_EQ(form.Model().WindowList[1].Left, 300);
    EXPECT_TRUE(form.Model().WindowList[1].Visible);
    EXPECT_EQ(f.At(305, 10), kGrey);
    EXPECT_EQ(f.At(80, 95), kFuchsia);  // where B was
    QStringList captions;
    for (QAction* item : form.ShowItems->Items()) captions << item->text();
    EXPECT_EQ(captions, (QStringList{"A", "C"}));
    EXPECT_TRUE(form.ShowItems->Items()[1]->isChecked());
}

TEST(LiveReload, ABrokenLineKeepsTheSceneAndSaysWhereUntilMended) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    const std::string good = ReadFile(f.Definitions());
    std::string broken = good;
    broken.replace(broken.find(".B=60,60,50,40,1"), 16, ".B=60,60,50");
    WriteFile(f.Definitions(), broken);
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    EXPECT_TRUE(form.ReloadMessage->text().startsWith("setting.txt:13: "))
        << form.ReloadMessage->text().toStdString();
    EXPECT_TRUE(f.dialogs->History.empty());
    // The last good scene stays, dragged window included.
    EXPECT_EQ(f.At(125, 25), kGreen);
    EXPECT_EQ(f.At(80, 95), kGrey);

    WriteFile(f.Definitions(), good);
    EXPECT_TRUE(Eventually([&] { return !form.ReloadMessage->isVisible(); }));
    EXPECT_EQ(form.Model().WindowList[0].Left, 110);
}

TEST(LiveReload, AHalfWrittenPictureIsTriedAgainThenReported) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    // Caught half written: a retry shortly after finds it whole, and nothing is reported.
    const std::string whole = SolidBmp(20, 10, kWhite);
    WriteFile(f.SkinPath() + "/btn.bmp", whole.substr(0, 30));
    QTimer::singleShot(250, [&] { WriteFile(f.SkinPath() + "/btn.bmp", whole); });
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));
    Settle();
    EXPECT_FALSE(form.ReloadMessage->isVisible());

    // Left broken: reported once the retry fails too, and the old picture stays.
    WriteFile(f.SkinPath() + "/btn.bmp", whole.substr(0, 30));
    ASSERT_TRUE(Eventually([&] { return form.ReloadMessage->isVisible(); }));
    EXPECT_TRUE(form.ReloadMessage->text().contains("btn.bmp"));
    EXPECT_EQ(f.At(125, 25), kWhite);
    EXPECT_TRUE(f.dialogs->History.empty());
}

TEST(LiveReload, ABurstGivesOneReload) {
    LiveFixture f;
    TQuillonForm& form = f.StartDragged();
    Settle();
    const int before = form.LiveReloads;
    for (int i = 0; i < 50; ++i) {
        WriteFile(f.SkinPath() + "/extra" + std::to_string(i) + ".txt", "x");
        if (i % 10 == 0) QTest::qWait(5);
    }
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    EXPECT_TRUE(Eventually([&] { return f.At(125, 25) == kWhite; }));
    Settle();
    EXPECT_EQ(form.LiveReloads, before + 1);
}

TEST(LiveReload, TheItemSpeaksEachShippedLanguage) {
    FormFixture f;
    WriteFile(f.dir / "language.txt",
              ReadFile(SourcePath("data/language.txt")));
    TQuillonForm& form = f.Start();
    EXPECT_EQ(form.Follow1->text(), QString("&Follow changes"));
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
    EXPECT_EQ(form.LiveReloads, 0);
    EXPECT_EQ(f.At(125, 25), kGreen);

    // The mark is kept in the settings file, and read at the next start.
    f.Close();
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "Follow", ""), "0");
    TQuillonForm& again = f.Start();
    EXPECT_FALSE(again.Follow1->isChecked());
}

}  // namespace
}  // namespace quillon
