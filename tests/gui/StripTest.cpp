// What the strip under the scene and the window's questions say: after every reload, of a
// drop, of a picture the desktop could not open; and the file check's questions closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "SceneFixture.h"
#include "ui/QtDialogs.h"

namespace quillon {
namespace {

using namespace test;
using Kind = ScriptedDialogs::Kind;
using Answer = Dialogs::Answer;

std::string Shown(const TQuillonForm& form) { return form.ReloadMessage->text().toStdString(); }

struct StripFixture : SceneFixture {
    std::string Definitions() const { return dir / "setting.txt"; }
    void BreakLine() {
        std::string text = ReadFile(Definitions());
        text.replace(text.find(".B=60,60,50,40,1"), 16, ".B=60,60,50");
        WriteFile(Definitions(), text);
    }
};

TEST(Strip, ReloadSaysWhatIsStillWrong) {
    struct Case {
        const char* name;
        std::function<void(StripFixture&)> spoil, mend;
        FollowNotice::Kind said;
        std::vector<std::string> parts;
        bool sceneKept;  // the last good scene stays, rather than empty pictures
    };
    const Case cases[] = {
        {"a broken definition line",
         [](StripFixture& f) { f.BreakLine(); },
         [](StripFixture& f) { WriteFile(f.Definitions(), kSceneDefinitions); },
         FollowNotice::Kind::BrokenLine,
         {"setting.txt:13: "},
         true},
        {"the skin folder moved away",
         [](StripFixture& f) { std::filesystem::rename(f.SkinPath(), f.SkinPath() + ".away"); },
         [](StripFixture& f) { std::filesystem::rename(f.SkinPath() + ".away", f.SkinPath()); },
         FollowNotice::Kind::FolderGone,
         {"skin"},
         true},
        {"a picture deleted",
         [](StripFixture& f) { std::filesystem::remove(f.SkinPath() + "/frame_b.bmp"); },
         [](StripFixture& f) {
             WriteFile(f.SkinPath() + "/frame_b.bmp", SolidBmp(60, 60, 0x808080, 8));
         },
         FollowNotice::Kind::Findings,
         {"1 ", "setting.txt:10: ", "frame_b.bmp", "expected=60x60 reason=missing"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripFixture f;
        TQuillonForm& form = f.StartLoaded();
        // Only the command reloads here.
        form.Follow1->trigger();
        ASSERT_FALSE(form.Follow1->isChecked());
        ASSERT_FALSE(form.ReloadMessage->isVisible());
        const Bitmap scene = form.Scene();
        c.spoil(f);
        form.R1->trigger();
        if (c.sceneKept) {
            EXPECT_EQ(Differences(form.Scene(), scene), 0);
        }
        EXPECT_EQ(form.Notice().What, c.said);
        EXPECT_TRUE(form.ReloadMessage->isVisible());
        for (const std::string& part : c.parts) {
            EXPECT_NE(Shown(form).find(part), std::string::npos) << Shown(form);
        }
        c.mend(f);
        form.R1->trigger();
        EXPECT_FALSE(form.ReloadMessage->isVisible()) << Shown(form);
    }
}

TEST(Strip, ALiveReloadOfAPictureKeepsSayingTheBrokenLine) {
    StripFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.BreakLine();
    ASSERT_TRUE(Eventually([&] { return form.Notice().What == FollowNotice::Kind::BrokenLine; }));
    // Only a picture changes: the reload that shows it still finds the line broken.
    const int before = form.LiveReloads;
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    ASSERT_TRUE(Eventually([&] { return form.LiveReloads > before && f.At(25, 25) == kWhite; }));
    QTest::qWait(300);
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::BrokenLine);
    EXPECT_EQ(Shown(form).rfind("setting.txt:13: ", 0), 0u) << Shown(form);
}

TEST(Strip, APictureThatCannotBeReadIsNamedWithItsLineAndWhy) {
    struct Case {
        const char* name;
        std::string picture;  // frame_b.bmp's new bytes; none: deleted
        const char* reason;
    };
    // A run-length picture that claims as many pixels as a whole load may have.
    const Case cases[] = {
        {"deleted", {}, "reason=missing"},
        {"over the budget", RleBombBmp(8192, 8192, 70000), "reason=over the load's picture budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripFixture f;
        TQuillonForm& form = f.StartLoaded();
        const std::string picture = f.SkinPath() + "/frame_b.bmp";
        if (c.picture.empty()) {
            std::filesystem::remove(picture);
        } else {
            WriteFile(picture, c.picture);
        }
        // A live reload keeps the last good scene and says which picture, where and why.
        ASSERT_TRUE(Eventually(
            [&] { return form.Notice().What == FollowNotice::Kind::PictureUnreadable; }));
        EXPECT_EQ(Shown(form).rfind("setting.txt:10: ", 0), 0u) << Shown(form);
        for (const std::string& part :
             {picture, std::string("expected=60x60"), std::string(c.reason)}) {
            EXPECT_NE(Shown(form).find(part), std::string::npos) << Shown(form);
        }
        // Reloaded by the command, the finding says the same.
        form.R1->trigger();
        EXPECT_EQ(form.Notice().What, FollowNotice::Kind::Findings);
        EXPECT_NE(Shown(form).find(std::string("setting.txt:10: ")), std::string::npos);
        EXPECT_NE(Shown(form).find(c.reason), std::string::npos) << Shown(form);
    }
}

// A drag of the given URLs over the window, proposing to move them: whether the window
// takes it, and as what.
template <typename Event>
std::pair<bool, Qt::DropAction> Offer(TQuillonForm& form, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    Event event(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                Qt::NoModifier);
    event.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&form, &event);
    return {event.isAccepted(), event.dropAction()};
}

// The drag leaves the window with the pointer at global point at.
void Leave(TQuillonForm& form, QPoint at) {
    QCursor::setPos(at);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&form, &leave);
}

TEST(Strip, OneFolderIsTakenAsACopyAndAnythingElseIsRefusedWithAWord) {
    StripFixture f;
    WriteFile(f.dir / "picture.jpg", "not really");
    TQuillonForm& form = f.Start();
    const QPoint inside = form.mapToGlobal(QPoint(100, 100));
    const QPoint outside = form.mapToGlobal(QPoint(-50, -50));
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(f.SkinPath()));
    struct Case {
        const char* name;
        QList<QUrl> urls;
        DropRefusal refused;
    };
    const Case refusedCases[] = {
        {"a file",
         {QUrl::fromLocalFile(QString::fromStdString(f.dir / "picture.jpg"))},
         DropRefusal::NotASkin},
        {"two folders",
         {folder, QUrl::fromLocalFile(QString::fromStdString(f.dir.Path()))},
         DropRefusal::Several},
        {"a web address",
         {QUrl(QStringLiteral("https://example.org/skin"))},
         DropRefusal::NotASkin},
        {"no address at all", {}, DropRefusal::NotASkin},
    };
    for (const Case& c : refusedCases) {
        SCOPED_TRACE(c.name);
        // No accept cursor: the drag is let in to hear where it goes, with no action, and
        // every move refuses it. The word shows while it is over the window.
        EXPECT_EQ(Offer<QDragEnterEvent>(form, c.urls).second, Qt::IgnoreAction);
        EXPECT_FALSE(Offer<QDragMoveEvent>(form, c.urls).first);
        EXPECT_EQ(form.Notice().What, FollowNotice::Kind::DropRefused);
        EXPECT_EQ(form.Notice().Refused, c.refused);
        EXPECT_TRUE(form.ReloadMessage->isVisible());
        // Passing over only, the strip is as it was.
        Leave(form, outside);
        EXPECT_FALSE(form.ReloadMessage->isVisible());
        // Let go over the window, the word stays.
        Offer<QDragEnterEvent>(form, c.urls);
        Leave(form, inside);
        EXPECT_EQ(form.Notice().Refused, c.refused);
        EXPECT_TRUE(form.ReloadMessage->isVisible());
        // A drop that came all the same is refused as well.
        EXPECT_FALSE(Offer<QDropEvent>(form, c.urls).first);
        EXPECT_EQ(form.Notice().Refused, c.refused);
        // Nothing is loaded from anywhere, and the commands of a skin stay off.
        EXPECT_TRUE(form.Model().SkinDir.empty());
        EXPECT_FALSE(form.R1->isEnabled());
        EXPECT_FALSE(form.Show1->menuAction()->isEnabled());
        form.ReloadDismiss->click();
    }

    // One folder: taken, at every step, as a copy though the source proposed a move.
    using Taken = std::pair<bool, Qt::DropAction>;
    EXPECT_EQ(Offer<QDragEnterEvent>(form, {folder}), (Taken{true, Qt::CopyAction}));
    EXPECT_EQ(Offer<QDragMoveEvent>(form, {folder}), (Taken{true, Qt::CopyAction}));
    EXPECT_EQ(Offer<QDropEvent>(form, {folder}), (Taken{true, Qt::CopyAction}));
    EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
    EXPECT_TRUE(form.Model().SkinLoaded);
    EXPECT_FALSE(form.ReloadMessage->isVisible());
    // A refused drag over a skin shown leaves it as it is.
    const Bitmap scene = form.Scene();
    EXPECT_FALSE(Offer<QDropEvent>(
                     form, {QUrl::fromLocalFile(QString::fromStdString(f.dir / "picture.jpg"))})
                     .first);
    EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
    EXPECT_EQ(Differences(form.Scene(), scene), 0);
}

TEST(Strip, TheWordOfARefusedDropIsInTheInterfaceLanguage) {
    StripFixture f;
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    WriteFile(f.dir / "picture.jpg", "not really");
    TQuillonForm& form = f.Start();
    struct Case {
        const char* language;
        QStringList dropped;
        const char* said;
    };
    const QString picture = QString::fromStdString(f.dir / "picture.jpg");
    const QString skin = QString::fromStdString(f.SkinPath());
    const Case cases[] = {
        {"English", {picture}, "Only a skin folder can be dropped here: "},
        {"English", {skin, skin}, "Drop one skin folder at a time"},
        {"Japanese", {picture}, "ドロップできるのはスキンのフォルダだけです: "},
        {"Japanese", {skin, skin}, "スキンのフォルダは一度に一つだけドロップしてね"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        for (QAction* item : form.O1->actions()) {
            if (item->text() == QLatin1String(c.language)) item->trigger();
        }
        form.DropPaths(c.dropped);
        EXPECT_EQ(Shown(form).rfind(c.said, 0), 0u) << Shown(form);
    }
}

// A program folder whose only program is an xdg-open that ends as given, first on PATH.
struct FakeOpener {
    explicit FakeOpener(const char* script) : saved(qgetenv("PATH")) {
        if (script) {
            WriteFile(dir / "xdg-open", std::string("#!/bin/sh\n") + script + "\n");
            std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        }
        qputenv("PATH", QByteArray::fromStdString(dir.Path()) + ":/bin:/usr/bin");
    }
    ~FakeOpener() { qputenv("PATH", saved); }
    TempDir dir;
    QByteArray saved;
};

TEST(Strip, TheDesktopsOpenerIsAnsweredWhenItEnds) {
    struct Case {
        const char* name;
        const char* script;  // null: none on PATH
        bool opened;
    };
    const Case cases[] = {
        {"it opened the picture", "exit 0", true},
        {"no program for pictures", "sleep 0.2; exit 3", false},
        {"no opener at all", nullptr, false},
    };
    QWidget owner;
    AnsiString title = "Quillon";
    QtDialogs dialogs(&owner, &title);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener opener(c.script);
        std::optional<bool> answer;
        dialogs.OpenWithDesktop(opener.dir / "picture.bmp", [&](bool opened) { answer = opened; });
        // Not before the opener has ended.
        EXPECT_FALSE(answer.has_value());
        ASSERT_TRUE(Eventually([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.opened);
    }
}

// Answers the question box the Qt dialogs show, once it is open.
void AnswerTheBox(const std::function<void(QMessageBox&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return AnswerTheBox(answer);
        answer(*box);
    });
}

TEST(Strip, AQuestionClosedIsNeitherYesNorNo) {
    QWidget owner;
    AnsiString title = "Quillon";
    QtDialogs dialogs(&owner, &title);
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        Answer expected;
    };
    const Case cases[] = {
        {"Yes", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, Answer::Yes},
        {"No", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, Answer::No},
        {"its close button", [](QMessageBox& b) { b.close(); }, Answer::Closed},
        {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, Answer::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerTheBox([&](QMessageBox& box) {
            // Only Yes and No are offered.
            int shown = 0;
            for (QAbstractButton* button : box.buttons()) shown += button->isVisible();
            EXPECT_EQ(shown, 2);
            c.answer(box);
        });
        EXPECT_EQ(dialogs.Confirm("Continue the check?"), c.expected);
    }
}

TEST(Strip, TheFileCheckStaysOnWhenItsQuestionIsClosed) {
    StripFixture f;
    WriteFile(f.SkinPath() + "/btn_p.bmp", SolidBmp(21, 10, kRed));
    WriteFile(f.SkinPath() + "/btn_h.bmp", SolidBmp(21, 10, kRed));
    WriteFile(f.IniPath(), "[Main]\nCheck=1\n");
    TQuillonForm& form = f.Start();
    f.dialogs->ConfirmAnswers = {Answer::Closed};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    // This load's questions end; the check does not.
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm).size(), 1u);
    EXPECT_TRUE(form.N256C1->isChecked());
    f.dialogs->ConfirmAnswers = {true, true};
    form.R1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm).size(), 3u);
    f.Close();
    EXPECT_NE(ReadFile(f.IniPath()).find("Check=1"), std::string::npos);
}

TEST(Strip, TheBackdropAndTheSettingsFileSpeakTheInterfaceLanguage) {
    StripFixture f;
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    WriteFile(f.dir / "not-a-picture.jpg", "text");
    TQuillonForm& form = f.StartLoaded();
    const std::string picture = f.dir / "not-a-picture.jpg";
    struct Case {
        const char* name;
        const char* title;
        const char* error;
        const char* unwritable;
    };
    const Case cases[] = {
        {"English", "Choose a JPEG picture for the backdrop",
         "The backdrop picture cannot be read\n", "ini Write Error\n"},
        {"Japanese", "背景にするJPEG画像を選択してね", "背景の画像が読めません\n",
         "iniファイル書き込みエラーだよん\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (QAction* item : form.O1->actions()) {
            if (item->text() == QLatin1String(c.name)) item->trigger();
        }
        f.dialogs->History.clear();
        f.dialogs->PictureAnswers.push_back(picture);
        form.H1->trigger();
        ASSERT_EQ(f.dialogs->History.size(), 2u);
        EXPECT_EQ(f.dialogs->History[0].detail, c.title);
        // Which picture, in the reason the system gave.
        EXPECT_EQ(f.dialogs->History[1].text.rfind(c.error, 0), 0u) << f.dialogs->History[1].text;
        EXPECT_NE(f.dialogs->History[1].text.find(picture), std::string::npos);

        // A settings file marked read-only is not written, and the message names it.
        f.dialogs->History.clear();
        WriteFile(f.IniPath(), "[Main]\r\n");
        std::filesystem::permissions(f.IniPath(), std::filesystem::perms::owner_read);
        form.N6->setChecked(true);  // Set 1
        form.S2->trigger();
        std::filesystem::permissions(f.IniPath(), std::filesystem::perms::owner_all);
        ASSERT_EQ(f.dialogs->Texts(Kind::Message).size(), 1u);
        const std::string said = f.dialogs->Texts(Kind::Message)[0];
        EXPECT_EQ(said.rfind(c.unwritable, 0), 0u) << said;
        EXPECT_NE(said.find(f.IniPath()), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace quillon
