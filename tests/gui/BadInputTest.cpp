// The rows of the bad-input table that need the real main window and are not already rows
// of MainWindowTest (closing with a settings file that cannot be written): saving a set
// that cannot be written, windows placed at the ends of the int range by a settings file,
// and a language file of 10,000 sections.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QScreen>
#include <climits>
#include <filesystem>
#include <functional>

#include "SceneFixture.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using test::SceneFixture;
using Kind = ScriptedDialogs::Kind;

TEST(BadInputTable, SavingASetThatCannotBeWritten) {
    SceneFixture f;
    const std::string original = "[Main]\r\nTop=33\r\n[Set3]\r\nA=1,2,1\r\nB=3,4,0\r\n";
    test::WriteFile(f.IniPath(), original);
    TQuillonForm& form = f.StartLoaded();
    f.Press(45, 60);
    f.Move(45 - 22, 60 + 30, Qt::LeftButton);
    f.Release(45 - 22, 60 + 30);
    form.N8->setChecked(true);
    std::filesystem::permissions(
        f.dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        // Root ignores the folder's mode; a file size limit stops every write.
        test::FileSizeLimit limit(4);
        ASSERT_TRUE(limit.Active());
        form.S2->trigger();
    }
    std::filesystem::permissions(f.dir.Path(), std::filesystem::perms::owner_all);
    test::ExpectSettingsUnwritable(f);
    // The set in memory has the new places; the file is the old one, whole.
    EXPECT_EQ(form.Model().LayoutSets[2].at("A"), (WindowDataSet{-12, 40, true}));
    EXPECT_EQ(form.Model().LayoutSets[2].at("B"), (WindowDataSet{50, 40, true}));
    EXPECT_EQ(test::ReadFile(f.IniPath()), original);
    // Applying the set again uses what is in memory.
    form.N8->trigger();
    EXPECT_EQ(form.Model().WindowList[0].Left, -12);
}

TEST(BadInputTable, WindowsPlacedAtTheEndsOfTheIntRange) {
    SceneFixture f;
    test::WriteFile(f.IniPath(),
                    "[Set1]\r\nA=2147483647,2147483647,1\r\nB=-2147483648,-2147483648,1\r\n");
    TQuillonForm& form = f.StartLoaded();
    form.N6->trigger();
    EXPECT_EQ(form.Model().WindowList[0].Left, INT_MAX);
    EXPECT_EQ(form.Model().WindowList[1].Top, INT_MIN);
    // Hiding, showing, pointing and pressing reach no window, and nothing wraps around.
    for (QAction* item : form.ShowItems->Items()) {
        item->trigger();
        item->trigger();
    }
    f.Press(0, 0);
    f.Move(5, 5, Qt::LeftButton);
    f.Release(5, 5);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{16, 16}, std::pair{60, 50}}) {
        EXPECT_EQ(f.At(x, y), test::kFuchsia) << x << "," << y;
    }
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());
}

TEST(BadInputTable, LanguageFileOfTenThousandSections) {
    test::FormFixture f;
    constexpr int Sections = 10000;
    std::string file;
    for (int s = 0; s < Sections; ++s) {
        file += "#L" + std::to_string(s) + "\n";
        for (int e = 0; e < 51; ++e)
            file += "t" + std::to_string(s) + "." + std::to_string(e) + "\n";
    }
    test::WriteFile(f.dir / "language.txt", file);
    test::WriteFile(f.IniPath(), "[Main]\r\nLanguage=L9999\r\n");
    TQuillonForm& form = f.Start();
    const QList<QAction*> items = form.O1->actions();
    ASSERT_GE(items.size(), Sections);
    EXPECT_EQ(items.back()->text(), QString("L9999"));
    EXPECT_TRUE(items.back()->isChecked());
    EXPECT_EQ(form.File1->title(), QString("t9999.1"));
    EXPECT_EQ(form.Texts()[0], "t9999.34");
    // Another of them, picked from the menu.
    items[items.size() - Sections]->trigger();
    EXPECT_EQ(form.File1->title(), QString("t0.1"));
    EXPECT_EQ(form.Texts()[16], "t0.50");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A settings file that exists but cannot be read is said once and never replaced.
TEST(BadInputTable, SettingsThatCannotBeReadAreNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SceneFixture f;
        c.make(f.IniPath());
        TQuillonForm& form = f.StartLoaded();
        ASSERT_EQ(f.dialogs->Texts(Kind::Message).size(), 1u);
        EXPECT_NE(f.dialogs->Texts(Kind::Message)[0].find("設定ファイルが読めない"),
                  std::string::npos);
        EXPECT_TRUE(form.Model().SkinLoaded);
        f.Close();
        EXPECT_EQ(f.dialogs->Texts(Kind::Message).size(), 1u);
        const auto type = std::filesystem::status(f.IniPath()).type();
        EXPECT_TRUE(type == std::filesystem::file_type::directory ||
                    type == std::filesystem::file_type::fifo);
    }
}

// A stored size no screen can show is brought within the screen (never below the
// designed size), instead of a scene of gigabytes.
TEST(BadInputTable, AStoredSizeBeyondTheScreen) {
    test::SceneFixture f;
    test::WriteFile(f.IniPath(), "[Main]\r\nWidth=999999\r\nHeight=999999\r\n");
    TQuillonForm& form = f.StartLoaded();
    const QSize screen = form.screen()->availableSize().expandedTo(QSize(848, 565));
    EXPECT_LE(form.Scene().Width(), screen.width());
    EXPECT_LE(form.Scene().Height(), screen.height());
    EXPECT_GE(form.Scene().Width(), 848);
}

}  // namespace
}  // namespace quillon
