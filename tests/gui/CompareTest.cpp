// Comparing the skin shown with an older version of it in the window: the File items, the
// flip key, the marks, the zoom line of both sides, and an old side that cannot be composed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <sstream>

#include "FormFixture.h"
#include "PngReader.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessModes.h"
#include "diff/Comparison.h"
#include "diff/DiffMarks.h"
#include "platform/CodePage.h"
#include "session/SourceLine.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;
using Kind = ScriptedDialogs::Kind;

constexpr Pixel kMark = ColorToPixel(MarkColour) & 0xFFFFFF;

// The program with the shipped definitions and languages (English), the sample skin as v2
// and, as v1, a copy whose Status frame has every colour negated.
struct CompareFixture : FormFixture {
    CompareFixture() {
        CopyProgramFiles(dir.Path());
        CopySampleSkin(NewPath());
        CopySampleSkin(OldPath(), true);
    }
    std::string NewPath() const { return dir / "v2"; }
    std::string OldPath() const { return dir / "v1"; }

    TQuillonForm& StartLoaded() {
        TQuillonForm& window = Start();
        window.Guard([&] { window.DropPaths({QString::fromStdString(NewPath())}); });
        return window;
    }
    // File > Compare with folder..., answered with `folder`.
    void CompareWith(const std::string& folder) {
        dialogs->FolderAnswers.push_back(folder);
        form->Compare1->trigger();
    }
    // The old folder as --render draws it, with more options.
    Bitmap OldRender(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments{"--render", OldPath(), "-o", dir / "old.png"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        MonoTextRenderer text;
        std::ostringstream err;
        EXPECT_EQ(RunRender(ParseCommandLine(arguments), ExePath(), text, err), ExitOk)
            << err.str();
        return ReadPng(dir / "old.png");
    }
    const Bitmap& Shown() const { return form->ImageBack->Shown(); }
    std::string Title() const { return form->windowTitle().toStdString(); }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, form->ImageBack->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(form->ImageBack, &event);
    }
    void Drag(int fromX, int fromY, int toX, int toY) {
        Mouse(QEvent::MouseButtonPress, fromX, fromY, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, toX, toY, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, toX, toY, Qt::LeftButton, Qt::NoButton);
    }
};

TEST(Compare, TheFlipKeyShowsTheOldSideAndBack) {
    CompareFixture f;
    TQuillonForm& form = f.Start();
    EXPECT_FALSE(form.Compare1->isEnabled());
    form.Guard([&] { form.DropPaths({QString::fromStdString(f.NewPath())}); });
    ASSERT_TRUE(form.Model().SkinLoaded);
    EXPECT_TRUE(form.Compare1->isEnabled());
    EXPECT_FALSE(form.Flip1->isEnabled());

    f.CompareWith(f.OldPath());
    // The folder dialog asks for the old version and starts beside the skin.
    ASSERT_FALSE(f.dialogs->History.empty());
    EXPECT_EQ(f.dialogs->History.back().kind, Kind::Folder);
    EXPECT_EQ(f.dialogs->History.back().text,
              "Choose the folder of the old version to compare with");
    EXPECT_EQ(f.dialogs->History.back().detail, f.dir.Path() + "/");
    ASSERT_NE(form.Comparison(), nullptr);
    EXPECT_EQ(&f.Shown(), &form.Scene());
    EXPECT_EQ(f.Title().find("showing new \u00B7 v2 - "), 0u) << f.Title();

    Activate(form);
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(form.Flip1->isChecked());
    const Bitmap old = f.OldRender();
    EXPECT_EQ(Differences(f.Shown(), old), 0);
    EXPECT_GT(Differences(form.Scene(), old), 0);
    EXPECT_EQ(f.Title().find("showing old \u00B7 v1 - "), 0u) << f.Title();

    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(form.Flip1->isChecked());
    EXPECT_EQ(&f.Shown(), &form.Scene());
    EXPECT_EQ(f.Title().find("showing new"), 0u) << f.Title();
}

// The old side takes every layout of the new one: another set, and a window dragged.
TEST(Compare, TheOldSideFollowsTheSetAndTheDraggedWindow) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    form.N5->trigger();
    form.Flip1->trigger();
    EXPECT_EQ(Differences(f.Shown(), f.OldRender({"--set", "noodles"})), 0);

    // Status (at 8, 8 in the usual set) dragged by its frame while the old side is shown.
    form.N4->trigger();
    const Bitmap old = f.OldRender();
    const Bitmap now = form.Scene();
    f.Drag(120, 100, 170, 150);
    EXPECT_EQ(f.Shown().At(10 + 50, 10 + 50), old.At(10, 10));
    EXPECT_EQ(form.Scene().At(10 + 50, 10 + 50), now.At(10, 10));
    form.Flip1->trigger();
    EXPECT_EQ(&f.Shown(), &form.Scene());
}

TEST(Compare, MarksShowTheChangedPixelsOverTheShownScene) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    form.Marks1->trigger();
    ASSERT_TRUE(form.Marks1->isChecked());
    EXPECT_NE(&f.Shown(), &form.Scene());
    EXPECT_EQ(f.Shown().At(10, 10) & 0xFFFFFF, kMark);
    // Elsewhere the scene shows through, faded.
    EXPECT_NE(f.Shown().At(700, 500) & 0xFFFFFF, kMark);
    EXPECT_NE(f.Shown().At(700, 500), form.Scene().At(700, 500));
    EXPECT_NE(f.Title().find("changes marked"), std::string::npos) << f.Title();

    // The marks follow the window as it is dragged.
    f.Drag(120, 100, 170, 150);
    EXPECT_EQ(f.Shown().At(10 + 50, 10 + 50) & 0xFFFFFF, kMark);
    EXPECT_NE(f.Shown().At(10, 10) & 0xFFFFFF, kMark);

    form.Flip1->trigger();
    EXPECT_EQ(f.Shown().At(10 + 50, 10 + 50) & 0xFFFFFF, kMark);
    EXPECT_EQ(f.Title().find("showing old, changes marked"), 0u) << f.Title();

    form.Marks1->trigger();
    EXPECT_EQ(&f.Shown(), &form.Comparison()->Old().Scene());
    EXPECT_EQ(f.Title().find("changes marked"), std::string::npos) << f.Title();

    // The parts of the title are joined as the language lists things.
    form.Marks1->trigger();
    form.O1->actions().back()->trigger();  // Japanese
    EXPECT_EQ(f.Title().find("旧を表示中、変更箇所に印"), 0u) << f.Title();
}

TEST(Compare, TheZoomLineNamesBothSides) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    form.Z1->trigger();
    f.Mouse(QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::NoButton);
    const Bitmap old = f.OldRender();
    auto side = [](const char* name, const Bitmap& scene) {
        return std::string(name) + ": Status \u00B7 part 0 (setting.txt:168) \u00B7 " +
               "status_frame.bmp (2, 2) \u00B7 " + HexColour(PixelToColor(scene.At(10, 10)));
    };
    EXPECT_EQ(f.zoom->SourceLine->text().toStdString(),
              side("old", old) + "\n" + side("new", form.Scene()));

    // Alone again, one line.
    form.StopCompare1->trigger();
    f.Mouse(QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.zoom->SourceLine->text().toStdString(), side("new", form.Scene()).substr(5));
}

// The definitions read again by a live reload are read again for the old side too.
TEST(Compare, ALiveReloadOfTheDefinitionsReachesTheOldSide) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    const Bitmap old = f.OldRender();
    const Bitmap now = form.Scene();
    // Status's frame 10 pixels to the right within its window.
    std::string definitions = ReadFile(f.dir / "setting.txt");
    const std::string frame = "status_frame,   0,";
    definitions.replace(definitions.find(frame), frame.size(), "status_frame,  10,");
    WriteFile(f.dir / "setting.txt", definitions);
    ASSERT_TRUE(Eventually([&] { return form.Scene().At(20, 10) == now.At(10, 10); }));
    ASSERT_NE(form.Comparison(), nullptr);
    form.Flip1->trigger();
    EXPECT_EQ(f.Shown().At(20, 10), old.At(10, 10));
}

// An old side that cannot be composed is said, with the reader's message for it, and the
// window stays as it was.
TEST(Compare, AnOldSideThatCannotBeComposed) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    // The definitions are read again for the old side; the skin shown keeps its own.
    form.Follow1->trigger();
    const std::string definitions = ReadFile(f.dir / "setting.txt");
    const std::string brokenLine =
        std::to_string(std::count(definitions.begin(), definitions.end(), '\n') + 1);
    struct Case {
        const char* name;
        std::string folder;
        std::string said;
        bool breakDefinitions;
    };
    const Case cases[] = {
        {"missing folder", f.dir / "gone",
         "old " + (f.dir / "gone") + ":\nThe skin folder does not exist", false},
        {"broken line", f.OldPath(), "old " + f.OldPath() + ":\nsetting.txt error", true},
    };
    const std::string title = f.Title();
    const Bitmap scene = form.Scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.breakDefinitions) WriteFile(f.dir / "setting.txt", definitions + ".Bad=1\n");
        f.CompareWith(c.folder);
        const std::vector<std::string> said = f.dialogs->Texts(Kind::Message);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back().find(c.said), 0u) << said.back();
        if (c.breakDefinitions) {
            EXPECT_NE(said.back().find(brokenLine), std::string::npos) << said.back();
        }
        EXPECT_EQ(form.Comparison(), nullptr);
        EXPECT_FALSE(form.Flip1->isEnabled());
        EXPECT_EQ(&f.Shown(), &form.Scene());
        EXPECT_EQ(Differences(form.Scene(), scene), 0);
        EXPECT_EQ(f.Title(), title);
    }
}

TEST(Compare, ComparingEndsWhenAskedAndWhenAnotherSkinOpens) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    form.Flip1->trigger();
    form.StopCompare1->trigger();
    EXPECT_EQ(form.Comparison(), nullptr);
    EXPECT_EQ(&f.Shown(), &form.Scene());
    EXPECT_FALSE(form.Flip1->isChecked());
    EXPECT_FALSE(form.StopCompare1->isEnabled());
    EXPECT_EQ(f.Title().find("v2 - "), 0u) << f.Title();

    f.CompareWith(f.OldPath());
    // The dialog offers the folder compared last.
    EXPECT_EQ(f.dialogs->History.back().detail, f.OldPath());
    form.Flip1->trigger();
    form.Guard([&] { form.DropPaths({QString::fromStdString(f.OldPath())}); });
    EXPECT_EQ(form.Comparison(), nullptr);
    EXPECT_EQ(&f.Shown(), &form.Scene());
    EXPECT_FALSE(form.Flip1->isEnabled());
    EXPECT_EQ(f.Title().find("v1 - "), 0u) << f.Title();
}

TEST(Compare, IdenticalFoldersSayNoDifferencesAndANewComparisonStartsOnTheNewSide) {
    CompareFixture f;
    TQuillonForm& form = f.StartLoaded();
    f.CompareWith(f.OldPath());
    EXPECT_NE(form.Notice().What, FollowNotice::Kind::NoDifferences);
    form.Flip1->trigger();
    ASSERT_TRUE(form.Flip1->isChecked());

    const std::string copy = f.dir / "v2-copy";
    CopySampleSkin(copy);
    f.CompareWith(copy);
    // The last comparison's old side is not this one's.
    EXPECT_FALSE(form.Flip1->isChecked());
    EXPECT_EQ(&f.Shown(), &form.Scene());
    EXPECT_EQ(f.Title().find("showing new \u00B7 v2 - "), 0u) << f.Title();
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::NoDifferences);
    EXPECT_EQ(form.ReloadMessage->text(), QString("no differences"));

    // Comparing with a version that differs, or no more, takes the word back.
    f.CompareWith(f.OldPath());
    EXPECT_NE(form.Notice().What, FollowNotice::Kind::NoDifferences);
    f.CompareWith(copy);
    form.StopCompare1->trigger();
    EXPECT_NE(form.Notice().What, FollowNotice::Kind::NoDifferences);
}

}  // namespace
}  // namespace quillon
