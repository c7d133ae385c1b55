/*
 * Starts the main form in a folder of its own for each test and checks what it shows, what it
 * reads from the settings and definition files and what it writes back. Files are written before
 * Start where the form must find them at its start; Close ends the form and saves, so the settings
 * file is read after it. Dialogs are scripted: answers are queued before the menu item that asks
 * for them, and the texts shown are looked up in a history.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "FormFixture.h"
#include "SceneFixture.h"
#include "definition/Messages.h"
#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using test::FormFixture;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// One row for each item: the object name used to find it, then what it must show. The tag numbers
// the set items and is 0 for all others.
struct MenuItemCase {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool checkable;
    int tag;
};

TEST(MainWindow, MenuTableAsDesigned) {
    FormFixture f;
    TQuillonForm& form = f.Start();

    QStringList bar;
    for (QAction* a : form.MainMenu1->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{U("ファイル(&F)"), U("オプション(&O)"), U("スーン（・∀・）(&Z)"),
                                U("再読込(&R)"), U("表示(&V)"), U("セット(&S)")}));
    // These two act straight from the menu bar, without a menu to open.
    EXPECT_EQ(form.Z1->menu(), nullptr);
    EXPECT_EQ(form.R1->menu(), nullptr);
    EXPECT_TRUE(form.File1->menuAction()->isEnabled());
    EXPECT_TRUE(form.O1->menuAction()->isEnabled());
    // View and Set have nothing to work on until a skin is loaded, so the start leaves them off.
    EXPECT_FALSE(form.Show1->menuAction()->isEnabled());
    EXPECT_FALSE(form.S1->menuAction()->isEnabled());

    // The state right after a start with no skin and no language file: the captions are Japanese,
    // and what needs a skin is disabled. The tags of the sets do not follow the menu's order: the
    // nine numbered sets have 0 to 8, while the two named ones that stand before them have 9 and
    // 10.
    const MenuItemCase items[] = {
        {"Open1", "開く(&O)...", "Ctrl+O", true, false, 0},
        {"W1", "開く２(&W)...", "Ctrl+W", true, false, 0},
        {"OpenArchive1", "アーカイブを開く(&H)...", "", true, false, 0},
        {"Exit1", "終了(&Q)", "Ctrl+Q", true, false, 0},
        {"Compare1", "フォルダと比較(&P)...", "", false, false, 0},
        {"CompareArchive1", "アーカイブと比較(&R)...", "", false, false, 0},
        {"Flip1", "旧を表示(&L)", "Ctrl+T", false, true, 0},
        {"Marks1", "変更箇所に印(&K)", "Ctrl+Shift+T", false, true, 0},
        {"StopCompare1", "比較をやめる(&T)", "", false, false, 0},
        {"Pack1", "配布用にまとめる(&A)...", "", false, false, 0},
        {"H1", "背景(&H)...", "Ctrl+H", false, false, 0},
        {"N256C1", "ファイルチェック(&C)", "Ctrl+C", true, true, 0},
        {"M2", "ﾑﾅｯｸたん(&M)", "Ctrl+M", false, true, 0},
        {"H2", "表示文字(&D)", "Ctrl+D", true, false, 0},
        {"EditPicture1", "ポインタの下の画像を編集(&E)", "", true, false, 0},
        {"Report1", "チェック結果(&R)...", "", true, false, 0},
        {"Z1", "スーン（・∀・）(&Z)", "Ctrl+Z", false, false, 0},
        {"R1", "再読込(&R)", "Ctrl+R", false, false, 0},
        {"S2", "セーブ(&S)", "Ctrl+S", false, false, 0},
        {"N4", "いつもの", "Ctrl+A", false, true, 9},
        {"N5", "焼きビーフン", "Ctrl+B", false, true, 10},
        {"N6", "セット１", "F1", false, true, 0},
        {"N7", "セット２", "F2", false, true, 1},
        {"N8", "セット３", "F3", false, true, 2},
        {"N9", "セット４", "F4", false, true, 3},
        {"N10", "セット５", "F5", false, true, 4},
        {"N11", "セット６", "F6", false, true, 5},
        {"N12", "セット７", "F7", false, true, 6},
        {"N13", "セット８", "F8", false, true, 7},
        {"N14", "セット９", "F9", false, true, 8},
    };
    for (const MenuItemCase& desc : items) {
        SCOPED_TRACE(desc.name);
        // Found by object name, so renaming the object breaks this even where the member is kept.
        // The ASSERT leaves the whole test, as the lines after it use the pointer.
        auto* item = form.findChild<QAction*>(QString::fromLatin1(desc.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), U(desc.caption));
        EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(desc.shortcut));
        EXPECT_EQ(item->isEnabled(), desc.enabled);
        EXPECT_EQ(item->isCheckable(), desc.checkable);
        EXPECT_EQ(TQuillonForm::Tag(item), desc.tag);
    }

    // The File menu, the Options menu and the Set menu in their designed order; the
    // archive's Open after the Open commands, the comparison's items and the packing between
    // them and Quit.
    const QList<QAction*> file = form.File1->actions();
    // Checked with ASSERT because the lines below index up to 11.
    ASSERT_EQ(file.size(), 12);
    EXPECT_EQ(file.mid(0, 3), (QList<QAction*>{form.Open1, form.W1, form.OpenArchive1}));
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file.mid(4, 5), (QList<QAction*>{form.Compare1, form.CompareArchive1, form.Flip1,
                                               form.Marks1, form.StopCompare1}));
    EXPECT_EQ(file[9], form.Pack1);
    EXPECT_TRUE(file[10]->isSeparator());
    EXPECT_EQ(file[11], form.Exit1);
    // Without a language file the menu ends here; with one, the languages come after these items.
    EXPECT_EQ(form.O1->actions(), (QList<QAction*>{form.H1, form.N256C1, form.M2, form.H2,
                                                   form.Follow1, form.EditPicture1, form.Report1}));
    const QList<QAction*> set = form.S1->actions();
    // The save item, a separator and the eleven sets.
    ASSERT_EQ(set.size(), 13);
    EXPECT_EQ(set[0], form.S2);
    EXPECT_TRUE(set[1]->isSeparator());
    EXPECT_EQ(set[2], form.N4);
    EXPECT_EQ(set[12], form.N14);

    // One radio group of eleven, the usual set checked.
    EXPECT_EQ(form.SetGroup->actions().size(), 11);
    EXPECT_TRUE(form.SetGroup->isExclusive());
    EXPECT_EQ(form.SetGroup->checkedAction(), form.N4);
    // Checking one item must uncheck the other by itself, because saving and loading go by the one
    // checked set.
    form.N8->setChecked(true);
    EXPECT_EQ(form.SetGroup->checkedAction(), form.N8);
    EXPECT_FALSE(form.N4->isChecked());
}

TEST(MainWindow, FirstStartWithoutSettingsFile) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(20, 20));
    EXPECT_EQ(form.ImageBack->size(), QSize(848, 564));
    // As large as the scene, so nothing else takes up room at the start.
    EXPECT_EQ(form.centralWidget()->size(), QSize(848, 564));
    EXPECT_FALSE(form.M2->isChecked());
    EXPECT_FALSE(form.N256C1->isChecked());
    EXPECT_EQ(form.LanguageName, "Japanese");
    EXPECT_EQ(form.Model().ColorChipIndex, -1);
    EXPECT_TRUE(form.Model().WindowBitmaps.empty());
    EXPECT_EQ(form.RememberedDir1, PathFromQString(QDir::homePath()));
    EXPECT_FALSE(form.RememberedDir2.empty());
    // The labels in the bottom-right corner, the backdrop all fuchsia.
    EXPECT_EQ(form.Label1->geometry(), QRect(848 - 103, 564 - 12, 103, 12));
    // The display text ends where designed and grows upwards to hold two lines.
    const int displayHeight = std::max(23, 2 * form.Label2->fontMetrics().lineSpacing());
    // The lower edge is fixed at 564 - 13 = 551, one pixel above Label1, which begins at 564 - 12
    // = 552. A taller text therefore moves the top edge up and never reaches the other label.
    EXPECT_EQ(form.Label2->geometry(),
              QRect(848 - 103, 564 - 13 - displayHeight, 103, displayHeight));
    EXPECT_EQ(form.Label1->text(), U("Quillon"));
    EXPECT_FALSE(form.Label1->isEnabled());
    EXPECT_TRUE(form.Label2->text().isEmpty());
    // The plain fuchsia backdrop over a scene of the designed size, drawn by a fill.
    EXPECT_EQ(form.Model().Backdrop, nullptr);
    EXPECT_EQ(form.Model().BackdropColour, ColorToPixel(clFuchsia));
    EXPECT_EQ(form.Scene().Width(), 848);
    EXPECT_EQ(form.Scene().Height(), 564);
    EXPECT_TRUE(form.acceptDrops());
    // The zoom window exists, hidden, with its designed look.
    EXPECT_FALSE(f.zoom->isVisible());
    EXPECT_EQ(f.zoom->windowTitle(), U("（・∀・）ｽﾝｽﾝｽ-ﾝ♪ ( ﾟдﾟ)ﾊｯ!"));
    EXPECT_EQ(f.zoom->ZoomFactor, 2);
}

// Never larger than the scene, and without a maximise button; smaller, as on a scaled
// screen that has no room for it, the scene scrolls and keeps its size.
TEST(MainWindow, NeverLargerThanTheSceneAndScrollsWhenSmaller) {
    FormFixture f;
    // A scene smaller than the designed 848 by 564, so the stored size is what sets the limit
    // below.
    test::WriteFile(f.IniPath(), "[Main]\r\nWidth=600\r\nHeight=400\r\n");
    TQuillonForm& form = f.Start();
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize before = form.size();
    // Asking for more than the scene must leave the size as it was, with no scroll bars.
    form.resize(before + QSize(100, 80));
    // Layout and scroll bars are brought up to date in the event loop, so the sizes are read after
    // it has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), before);
    EXPECT_FALSE(form.SceneScroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.SceneScroll->verticalScrollBar()->isVisible());

    form.resize(before - QSize(250, 150));
    QCoreApplication::processEvents();
    // Going smaller is granted in full; the picture behind keeps its 600 by 400 and the scroll
    // bars appear.
    EXPECT_EQ(form.size(), before - QSize(250, 150));
    EXPECT_TRUE(form.SceneScroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form.SceneScroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.ImageBack->size(), QSize(600, 400));
    EXPECT_EQ(form.Scene().Width(), 600);
    // Scrolled to its far corner, the scene still answers in its own pixels.
    form.SceneScroll->horizontalScrollBar()->setValue(
        form.SceneScroll->horizontalScrollBar()->maximum());
    form.SceneScroll->verticalScrollBar()->setValue(
        form.SceneScroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The last visible pixel is turned into the scene's own coordinates. Scrolled fully right and
    // down, it must be (599, 399), the last pixel of a 600 by 400 scene; an offset left out would
    // give a smaller point.
    const QPoint corner = form.ImageBack->mapFrom(
        form.SceneScroll->viewport(), QPoint(form.SceneScroll->viewport()->width() - 1,
                                             form.SceneScroll->viewport()->height() - 1));
    EXPECT_EQ(corner, QPoint(599, 399));
    // The size kept is the scene's, not the window's.
    f.Close();
    ProfileFile ini(f.IniPath());
    EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), 600);
    EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), 400);
}

TEST(MainWindow, CaptionFromFirstLineOfDefinitions) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: no setting.txt
        QString caption;
    };
    // The caption is the first line without its first two characters and its line end. A blank
    // after them is kept, and a line of just two characters gives an empty caption, as an empty
    // file does. Bytes 90 C2 in code page 932 and E9 9D 92 in UTF-8 are the same character, so
    // both encodings must give one title.
    const Case cases[] = {
        {"missing", std::nullopt, U("Quillon NotFound Setting.txt!")},
        {"comment title", std::string("//Blue Skin\r\n-%skin%\r\n"), U("Blue Skin")},
        {"blank kept", std::string("// Blue\n"), U(" Blue")},
        {"cp932 title", std::string("//\x90\xC2\n"), U("青")},
        {"utf8 title", std::string("//\xE9\x9D\x92\n"), U("青")},
        {"two characters", std::string("//\n-%skin%\n"), QString()},
        {"empty file", std::string(""), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        // The missing case writes no file, which is not the same as an empty one: it has a caption
        // of its own.
        if (c.file) test::WriteFile(f.dir / "setting.txt", *c.file);
        TQuillonForm& form = f.Start();
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(ToQString(form.BaseCaption), c.caption);
    }
}

TEST(MainWindow, TheCaptionIsReadAgainWithTheDefinitions) {
    test::SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    std::string definitions = test::ReadFile(f.dir / "setting.txt");
    const std::size_t firstLine = definitions.find('\n');
    // The rest is taken from the first line feed on, so the file keeps its number of lines and
    // everything below the title.
    test::WriteFile(f.dir / "setting.txt", "//Renamed" + definitions.substr(firstLine));
    // Following is off, so the new title can come only from the reload item triggered next.
    form.Follow1->setChecked(false);
    form.R1->trigger();
    // Only the end is compared, since with a skin loaded the title stands after other text.
    EXPECT_TRUE(form.windowTitle().endsWith(" - Renamed")) << form.windowTitle().toStdString();
    // And by a live reload.
    form.Follow1->trigger();
    test::WriteFile(f.dir / "setting.txt", "//Again" + definitions.substr(firstLine));
    EXPECT_TRUE(test::Eventually([&] { return form.windowTitle().endsWith(" - Again"); }))
        << form.windowTitle().toStdString();
}

TEST(MainWindow, SettingsReadInAnyLetterCaseAndRoundTrip) {
    FormFixture f;
    // The names are in mixed case on purpose, and the values test the reading too: 0x1F4 is 500,
    // and a Check of 5 counts as on.
    test::WriteFile(f.IniPath(),
                    "[main]\r\ntop=40\r\nLEFT=60\r\nwidth=700\r\nHeight=0x1F4\r\n"
                    "opendir1=/srv/skins/a\r\nOpenDir2=/srv/skins/b\r\ntext=1\r\nCHECK=5\r\n"
                    "language=Deutsch\r\n[Set3]\r\nChat=10,20,1\r\n");
    {
        TQuillonForm& form = f.Start();
        EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(60, 40));
        EXPECT_EQ(form.ImageBack->size(), QSize(700, 500));
        EXPECT_EQ(form.RememberedDir1, "/srv/skins/a");
        EXPECT_EQ(form.RememberedDir2, "/srv/skins/b");
        EXPECT_TRUE(form.M2->isChecked());
        EXPECT_TRUE(form.N256C1->isChecked());
        // A language without a language file has no effect but is kept.
        EXPECT_EQ(form.LanguageName, "Deutsch");
        // The labels hang on the lower right corner of the stored size, here at (597, 488).
        EXPECT_EQ(form.Label1->geometry().topLeft(), QPoint(700 - 103, 500 - 12));
        EXPECT_EQ(form.Scene().Width(), 700);
        // Changes one setting, so that the file shows a value written anew, 0 in place of 5,
        // beside those carried over.
        form.N256C1->trigger();
        EXPECT_FALSE(form.N256C1->isChecked());
        f.Close();
    }
    // Opened after Close, which is when the values are written.
    ProfileFile ini(f.IniPath());
    EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 40);
    EXPECT_EQ(ini.ReadInteger("Main", "Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), 700);
    EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), 500);
    EXPECT_EQ(ini.ReadString("Main", "OpenDir1", ""), "/srv/skins/a");
    EXPECT_EQ(ini.ReadString("Main", "Check", ""), "0");
    EXPECT_EQ(ini.ReadString("Main", "Text", ""), "1");
    EXPECT_EQ(ini.ReadString("Main", "Language", ""), "Deutsch");
    // No skin was loaded, so this window is unknown to the form; its entry must still come through
    // the save untouched.
    EXPECT_EQ(ini.ReadString("Set3", "Chat", ""), "10,20,1");
    // The zoom window's size is written although it was never shown: the one it would
    // have come up at, here the default. It has no place yet: it is placed beside this
    // window when it first opens.
    EXPECT_EQ(ini.ReadString("Main", "ZTop", "none"), "none");
    EXPECT_EQ(ini.ReadString("Main", "ZLeft", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("Main", "ZWidth", 0), 350);
    EXPECT_EQ(ini.ReadInteger("Main", "ZHeight", 0), 350);

    // The keys keep the hand-written section and are written in their order, new ones
    // after the existing ones.
    std::vector<std::string> keys;
    bool inMain = false;
    // Collects the key names of the main section as spelt in the file. Any other heading switches
    // the collecting off, so the Set3 entry stays out.
    for (const AnsiString& line : ini.Lines()) {
        if (line.starts_with('['))
            inMain = line == "[main]";
        else if (inMain && line.find('=') != AnsiString::npos)
            keys.push_back(line.substr(0, line.find('=')));
    }
    // Existing keys keep their spelling and place, such as LEFT and opendir1, and the three that
    // were not there come last.
    EXPECT_EQ(keys, (std::vector<std::string>{"top", "LEFT", "width", "Height", "opendir1",
                                              "OpenDir2", "text", "CHECK", "language", "Follow",
                                              "ZWidth", "ZHeight"}));

    // A second start from the file just written closes the circle: the check turned off stays off,
    // the rest is as before.
    TQuillonForm& again = f.Start();
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(60, 40));
    EXPECT_EQ(again.ImageBack->size(), QSize(700, 500));
    EXPECT_FALSE(again.N256C1->isChecked());
    EXPECT_TRUE(again.M2->isChecked());
}

TEST(MainWindow, UnwritableSettingsShowMessageAndStillClose) {
    FormFixture f;
    const std::string original = "[Main]\r\nTop=33\r\n";
    test::WriteFile(f.IniPath(), original);
    TQuillonForm& form = f.Start();
    EXPECT_EQ(form.frameGeometry().top(), 33);
    // Without write permission on the folder, no file can be created in it or renamed over
    // another.
    std::filesystem::permissions(
        f.dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        // Root ignores the folder's mode; a file size limit stops every write.
        test::FileSizeLimit limit(4);
        // Moves the window away from the stored Top of 33, so a save that did get through would
        // change the file and be noticed below.
        form.move(80, 90);
        f.Close();
    }
    // Permission is given back before the test ends, as files cannot be deleted from a folder
    // without it.
    std::filesystem::permissions(f.dir.Path(), std::filesystem::perms::owner_all);
    test::ExpectSettingsUnwritable(f);
    // A failed save must leave the old file whole, not cut short or half replaced, and the form
    // must be gone all the same.
    EXPECT_EQ(test::ReadFile(f.IniPath()), original);
    EXPECT_EQ(f.form, nullptr);
}

TEST(MainWindow, DamagedStoredSizeIsKeptWithinReach) {
    FormFixture f;
    // One value far too large and one below zero, so both ends of the range are tried at once.
    test::WriteFile(f.IniPath(), "[Main]\r\nWidth=2147483647\r\nHeight=-5\r\n");
    TQuillonForm& form = f.Start();
    // Within the screen, and never below the designed width; never below the room the
    // label column and display text need.
    const int width = std::max(form.screen()->availableSize().width(), 848);
    // The height of 36 equals the 13 pixels kept under the display text plus its least height of
    // 23.
    EXPECT_EQ(form.ImageBack->size(), QSize(width, 36));
    EXPECT_EQ(form.Scene().Width(), width);
    EXPECT_EQ(form.Scene().Height(), 36);
}

TEST(MainWindow, DisplayTextThroughInputBox) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    form.Label2->setText(U("Blue"));
    // Answers are handed over in code page 932, while the label holds Unicode, so the text has to
    // survive the conversion. The second answer, nullopt, stands for a cancelled box and must
    // leave the label alone.
    f.dialogs->InputAnswers.push_back(Utf8ToCp932("表示 text"));
    f.dialogs->InputAnswers.push_back(std::nullopt);
    form.H2->trigger();
    EXPECT_EQ(form.Label2->text(), U("表示 text"));
    form.H2->trigger();
    EXPECT_EQ(form.Label2->text(), U("表示 text"));
    ASSERT_EQ(f.dialogs->History.size(), 2u);
    EXPECT_EQ(f.dialogs->History[0].text, "表示したい文字を入力して下さい");
    // The detail holds the box's title and, after the line break, the text it opens with: first
    // the label's Blue, the second time the answer just given.
    EXPECT_EQ(f.dialogs->History[0].detail, "表示文字\nBlue");
    EXPECT_EQ(f.dialogs->History[1].detail, "表示文字\n表示 text");
}

TEST(MainWindow, TwoLineDisplayTextShowsWholeAndTheGreyedLabelReads) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    // Wrapped into two lines, descenders on the second.
    f.dialogs->InputAnswers.push_back(Utf8ToCp932("happy typing jolly grey"));
    form.H2->trigger();
    QLabel& label = *form.Label2;
    // Measures the wrapped text at the label's own width, with 1000 pixels of height so that
    // nothing is cut off.
    const QRect lines = label.fontMetrics().boundingRect(
        QRect(0, 0, label.width(), 1000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
        label.text());
    // Makes sure the text really wraps in the font at hand; on a single line the checks below
    // would say nothing.
    ASSERT_GT(lines.height(), label.fontMetrics().lineSpacing());
    EXPECT_GE(label.height(), lines.height());
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    // Above the greyed label, not over it.
    EXPECT_LE(label.geometry().bottom(), form.Label1->geometry().top());
    // The greyed text stands out from the white behind it.
    const QPalette palette = form.Label1->palette();
    // The disabled colours are the ones that matter, because the label is never enabled.
    const QColor text = palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor back = palette.color(QPalette::Disabled, QPalette::Window);
    // Lightness runs from 0 to 255, and the background has to be the lighter one by at least 100.
    EXPECT_GE(back.lightness() - text.lightness(), 100);
}

TEST(MainWindow, ExitClosesAndWritesSettings) {
    FormFixture f;
    TQuillonForm& form = f.Start();
    // The item closes the form but does not destroy it, so its model can still be looked at.
    form.Exit1->trigger();
    EXPECT_FALSE(form.isVisible());
    // There was no settings file before, so closing must have created it.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(f.IniPath())));
    EXPECT_TRUE(form.Model().WindowBitmaps.empty());
    EXPECT_EQ(form.Model().Backdrop, nullptr);
    // A start leaves a fuchsia colour here, so an empty value shows that closing cleared the model
    // and that it did not just stay as it was.
    EXPECT_FALSE(form.Model().BackdropColour.has_value());
}

}  // namespace
}  // namespace quillon
