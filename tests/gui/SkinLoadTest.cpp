/*
 * Drives a started main window through loading and checking skins, with scripted dialogs in place
 * of real ones. Each test writes a definition file, pictures and sometimes an ini into the program
 * folder, starts the form, then triggers a menu action or a drop and reads back the model, the
 * menus and the dialog history. Files and ini are written before the load that reads them, and an
 * answer a test relies on is queued before the action that asks for it. Some tests rewrite a file
 * between loads, to show whether it is read again.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProgressBar>
#include <QToolButton>

#include "BmpBuilder.h"
#include "FormFixture.h"
#include "platform/CodePage.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using test::FormFixture;
using Kind = ScriptedDialogs::Kind;

using test::SolidBmp;

// Six dotted lines give four menu items: the dashes make a separator, Chat, Status and Bar are
// windows, and the > and | rows add no item but set the break before the next window. Changing a
// line here shifts the counts and indexes the first test expects.
const char* const kDefinition =
    "//Test skin\n"
    "-%skin%\n"
    "chip,32,8\n"
    "frame,20,10\n"
    "btn,8,8\n"
    "-%skin%basic_interface\n"
    "base,4,4\n"
    "@chip\n"
    ".-----\n"
    ".Chat=40,30,10,20,1\n"
    ".>>>>>\n"
    ".Status=20,20,50,60,2\n"
    ".|||||\n"
    ".Bar=10,10\n"
    "*Chat\n"
    "frame,0,0,0,NONFILE,NONFILE,0,0,\n";

// A program folder with the definitions and a well-formed skin folder "Blue".
struct SkinFixture : FormFixture {
    SkinFixture() {
        test::WriteFile(dir / "setting.txt", kDefinition);
        test::WriteFile(SkinPath() + "/chip.bmp", SolidBmp(32, 8, 0x102030));
        test::WriteFile(SkinPath() + "/frame.bmp", SolidBmp(20, 10, 0xFF00FF, 8));
        test::WriteFile(SkinPath() + "/btn.bmp", SolidBmp(8, 8, 0x00FF00));
        // The folder's case differs from the definition's basic_interface on purpose: the load has
        // to find base.bmp all the same, which the 4 by 4 bounds of SkinFiles[3] show.
        test::WriteFile(SkinPath() + "/Basic_Interface/base.bmp", SolidBmp(4, 4, 0));
    }
    std::string SkinPath() const { return dir / "skins/Blue"; }
};

TEST(SkinLoad, OpenCommandChoosesFolderAndLoadsIt) {
    SkinFixture f;
    TQuillonForm& form = f.Start();
    // Taken before the command runs, because a successful choice overwrites RememberedDir1, while
    // the dialog has to have opened at the old folder.
    const std::string first = form.RememberedDir1;
    f.dialogs->FolderAnswers.push_back(f.SkinPath());
    form.Open1->trigger();

    ASSERT_EQ(f.dialogs->History.size(), 1u);
    EXPECT_EQ(f.dialogs->History[0].kind, Kind::Folder);
    EXPECT_EQ(f.dialogs->History[0].text, "見たいスキンのフォルダを選択してね");
    EXPECT_EQ(f.dialogs->History[0].detail, first);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Blue - Test skin"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Blue"));
    EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
    EXPECT_EQ(form.Model().SkinBasicDir, f.SkinPath() + "/basic_interface/");
    EXPECT_EQ(form.RememberedDir1, f.SkinPath());
    EXPECT_TRUE(form.Model().SkinLoaded);
    // The pictures of both sections are counted in the order of the definition: chip, frame, btn,
    // then base at index 3.
    ASSERT_EQ(form.Model().SkinFiles.size(), 4u);
    EXPECT_EQ(form.Model().SkinFiles[3].Bounds, (Rect{0, 0, 4, 4}));
    // Sampled after the reduction to 16-bit display precision.
    EXPECT_EQ(form.Model().ChipColors[5], 0x312010);
    for (QAction* item :
         {form.R1, form.Z1, form.Show1->menuAction(), form.S1->menuAction(), form.M2, form.H1}) {
        EXPECT_TRUE(item->isEnabled());
    }
    // The load's progress bar is gone after the run.
    EXPECT_EQ(form.findChild<QProgressBar*>(), nullptr);
    // One each for Chat, Status and Bar; the separator and break rows get none.
    EXPECT_EQ(form.Model().WindowBitmaps.size(), 3u);

    // The View menu: separator, then columns with their breaks, check marks from bit 0.
    const auto& items = form.ShowItems->Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0]->isSeparator());
    EXPECT_EQ(items[1]->text(), QStringLiteral("Chat"));
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_EQ(TQuillonForm::Tag(items[1]), 0);
    EXPECT_FALSE(items[2]->isChecked());
    // The tag counts windows, not menu items: Bar is item 3 but window 2, since the separator
    // takes no number.
    EXPECT_EQ(TQuillonForm::Tag(items[3]), 2);
    EXPECT_EQ(form.ShowItems->ColumnOf(items[1]), 0);
    EXPECT_EQ(form.ShowItems->BreakOf(items[2]), ColumnMenu::Break::Column);
    EXPECT_EQ(form.ShowItems->ColumnOf(items[2]), 1);
    EXPECT_EQ(form.ShowItems->BreakOf(items[3]), ColumnMenu::Break::ColumnWithBar);
    EXPECT_EQ(form.ShowItems->ColumnOf(items[3]), 2);

    // The second Open command offers its own remembered folder; cancelling changes nothing.
    form.W1->trigger();
    EXPECT_EQ(f.dialogs->History.back().detail, form.RememberedDir2);
    EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
    EXPECT_EQ(form.RememberedDir2.empty(), false);
    // The first command remembered the skin's folder for itself only; the second command's folder
    // must not have followed it.
    EXPECT_NE(form.RememberedDir2, f.SkinPath());
}

TEST(SkinLoad, DroppingFoldersAndFiles) {
    SkinFixture f;
    test::WriteFile(f.dir / "skins/Red/chip.bmp", SolidBmp(32, 8, 0xAA0000));
    TQuillonForm& form = f.Start();
    const AnsiString remembered1 = form.RememberedDir1;
    const AnsiString remembered2 = form.RememberedDir2;

    // Dropped with a trailing slash, to show that SkinDir still ends in exactly one.
    form.DropPaths({QString::fromStdString(f.SkinPath() + "/")});
    EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
    EXPECT_TRUE(form.Model().SkinLoaded);
    EXPECT_EQ(form.RememberedDir1, remembered1);
    EXPECT_EQ(form.RememberedDir2, remembered2);

    // Several items at once, or a file, are refused with a word; the skin shown stays as
    // it was, not read again.
    test::WriteFile(f.SkinPath() + "/chip.bmp", SolidBmp(32, 8, 0x0000CC));
    // Each way of wrongly accepting the pair leaves a trace: loading Red would change SkinDir, and
    // loading Blue would read the rewritten chip. The single file lies inside the shown skin, so
    // loading its folder would show in the chip too.
    const QStringList refused[] = {
        {QString::fromStdString(f.dir / "skins/Red"), QString::fromStdString(f.SkinPath())},
        {QString::fromStdString(f.SkinPath() + "/frame.bmp")},
    };
    for (const QStringList& paths : refused) {
        SCOPED_TRACE(paths.join(' ').toStdString());
        // Puts the strip away first, so that its being visible below comes from this refusal and
        // not from the one before.
        form.ReloadDismiss->click();
        form.DropPaths(paths);
        EXPECT_EQ(form.Model().SkinDir, f.SkinPath() + "/");
        // What a fresh read would give: blue 0xCC cut to five bits is 25, which widens to 25 * 8 +
        // 6 = 0xCE, in the highest byte.
        EXPECT_NE(form.Model().ChipColors[0], 0xCE0000);
        EXPECT_EQ(form.Notice().What, FollowNotice::Kind::DropRefused);
        EXPECT_TRUE(form.ReloadMessage->isVisible());
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Blue - Test skin"));
}

TEST(SkinLoad, BrokenDefinitionShowsItsMessageOnceAndIsReadAgainNextTime) {
    SkinFixture f;
    // The fifth line is the bad one, with three numbers where the accepted entries have two or
    // five. The message has to quote that line and its number, and the well-formed line after it
    // must add no second message.
    test::WriteFile(f.dir / "setting.txt", "//T\n-%skin%\nchip,32,8\n@chip\n.A=1,2,3\n.B=1,1\n");
    TQuillonForm& form = f.Start();
    f.dialogs->FolderAnswers.push_back(f.SkinPath());
    form.Open1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::Message),
              std::vector<std::string>{"setting.txtｴﾗｰ\n5行目\n.A=1,2,3"});
    EXPECT_FALSE(form.Model().SkinLoaded);
    EXPECT_TRUE(form.Model().SkinFiles.empty());
    EXPECT_EQ(form.Model().ColorChipIndex, -1);
    EXPECT_FALSE(form.R1->isEnabled());

    // The definitions are read again at the next load, once mended.
    test::WriteFile(f.dir / "setting.txt", "//T\n-%skin%\nchip,32,8\n@chip\n.A=1,2\n");
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_TRUE(form.Model().SkinLoaded);
    EXPECT_EQ(form.ShowItems->Items().size(), 1u);
    // Once read, the definitions serve the rest of the run.
    test::WriteFile(f.dir / "setting.txt", "broken");
    // Reloads the skin while the file on disk is unusable. The message count stays at the one from
    // the first, failed load.
    form.R1->trigger();
    EXPECT_TRUE(form.Model().SkinLoaded);
    EXPECT_EQ(f.dialogs->Texts(Kind::Message).size(), 1u);
}

TEST(SkinLoad, MissingDefinitionFileIsShownAndTheProgramGoesOn) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    f.dialogs->FolderAnswers.push_back(f.dir.Path());
    form.Open1->trigger();
    const auto messages = f.dialogs->Texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("setting.txt"), std::string::npos);
    EXPECT_FALSE(form.Model().SkinLoaded);
}

// The window words a definition file it cannot read as the command line and the page do:
// the text, then the file and the system's reason.
TEST(SkinLoad, AnUnreadableDefinitionFileIsSaidInTheWordsOfEveryFrontEnd) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    f.dialogs->FolderAnswers.push_back(f.dir.Path());
    form.Open1->trigger();
    const auto messages = f.dialogs->Texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    // The form's texts are held in code page 932 and the dialog's are UTF-8, so the heading is
    // converted before comparing. The added newline checks that the file and reason start on a
    // line of their own.
    const std::string heading = Cp932ToUtf8(form.Texts()[MoreText::DefinitionsUnreadable]) + "\n";
    EXPECT_TRUE(messages[0].starts_with(heading)) << messages[0];
    EXPECT_NE(messages[0].find(f.dir / "setting.txt"), std::string::npos) << messages[0];
}

TEST(SkinLoad, ChipThatNamesNoPictureEndsWithTheFinishMessage) {
    SkinFixture f;
    test::WriteFile(f.dir / "setting.txt", "//T\n-%skin%\nchip,32,8\n@BUFFEREXPORT\n.A=1,2\n");
    TQuillonForm& form = f.Start();
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_EQ(f.dialogs->Texts(Kind::Message),
              std::vector<std::string>{"ｴﾗｰ  ｿﾌﾄ作者に文句言ってください、、鬱ﾀﾞ氏ﾉｳ"});
    EXPECT_FALSE(form.Model().SkinLoaded);
    // Differs from the -1 left by a definition that could not be read: here the file is read, but
    // its chip name matches none of the listed pictures.
    EXPECT_EQ(form.Model().ColorChipIndex, -2);
}

// A skin with every kind of finding: a missing file with an expected size, one without,
// a 4-bit picture of the wrong size, and a Thumbs.db in the sub-folder.
struct FaultySkin : SkinFixture {
    FaultySkin() {
        // Runs after the base constructor and replaces its setting.txt. The entries are chip 0,
        // gone 1, loose 2, bad 3 and base 4; gone and loose have no file, and loose gives no size.
        test::WriteFile(dir / "setting.txt",
                        "//T\n-%skin%\nchip,32,8\ngone,5,5\nloose,\nbad,10,10\n"
                        "-%skin%basic_interface\nbase,4,4\n@chip\n.A=1,1\n");
        test::WriteFile(SkinPath() + "/bad.bmp", SolidBmp(12, 10, 0, 4));
        test::WriteFile(SkinPath() + "/Basic_Interface/thumbs.DB", "x");
    }
};

TEST(SkinCheck, ReportsEveryFindingInOrderWhileAnsweredYes) {
    FaultySkin f;
    test::WriteFile(f.IniPath(), "[Main]\nCheck=1\n");
    TQuillonForm& form = f.Start();
    // One answer for each finding expected: gone gives one, bad gives two (colours, then size) and
    // the thumbnail file one. The missing loose is not reported, as it has no expected size.
    f.dialogs->ConfirmAnswers = {true, true, true, true};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm),
              (std::vector<std::string>{
                  "imgディレクトリのファイルが開けない\ngone\nチェックを続けますか？",
                  "色が16M色か256色ではありません！\nbad\nチェックを続けますか？",
                  "画像サイズが違います！\nbad\n W=10dot H=10dot\n実際のサイズ: W=12dot "
                  "H=10dot\nチェックを続けますか？",
                  "Thumbs.dbが有りますよ！\n配布する前に消しましょう\n\nチェックを続けますか？",
              }));
    EXPECT_TRUE(form.N256C1->isChecked());
    EXPECT_TRUE(form.Model().SkinLoaded);
    // The bounds come from the picture itself, 12 by 10, not from the 10 by 10 the definition asks
    // for.
    EXPECT_EQ(form.Model().SkinFiles[3].Bounds, (Rect{0, 0, 12, 10}));
}

TEST(SkinCheck, AnyAnswerButYesEndsTheCheck) {
    FaultySkin f;
    test::WriteFile(f.IniPath(), "[Main]\nCheck=1\n");
    TQuillonForm& form = f.Start();
    // The second answer stops the check at the colours of bad, so its size and the thumbnail file
    // are never asked about, yet the skin still loads.
    f.dialogs->ConfirmAnswers = {true, false};
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm).size(), 2u);
    EXPECT_FALSE(form.N256C1->isChecked());
    EXPECT_TRUE(form.Model().SkinLoaded);
    // No box at the next load either, and the mark is stored off.
    form.R1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::Confirm).size(), 2u);
    // The ini is read after closing. The test wrote Check=1 itself, so a Check=0 found there can
    // only have been stored by the program.
    f.Close();
    EXPECT_NE(test::ReadFile(f.IniPath()).find("Check=0"), std::string::npos);
}

TEST(SkinCheck, OffMeansNoBoxAtAll) {
    FaultySkin f;
    TQuillonForm& form = f.Start();
    form.DropPaths({QString::fromStdString(f.SkinPath())});
    // The whole history is empty, not just the confirmations: with the check off, the missing and
    // wrong pictures raise no message of another kind either.
    EXPECT_TRUE(f.dialogs->History.empty());
    EXPECT_TRUE(form.Model().SkinLoaded);
}

}  // namespace
}  // namespace quillon
