// Languages from language.txt: the items in the Options menu, the texts they replace in
// both windows and in the message table, and the language kept in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "ui/QtDialogs.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using test::FormFixture;
using Kind = ScriptedDialogs::Kind;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A section of count entries: the prefix followed by the entry's number.
std::string Section(const std::string& name, const std::string& prefix, int count = 51) {
    // Numbering starts at 0, so the heading's next line is entry 0 and the default of 51 gives
    // entries 0 to 50. With a count of 12 the last line is entry 11, and entry 12 is the first one
    // missing.
    std::string text = "#" + name + "\r\n";
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
}

// Must build the same words as Section writes, or every comparison in ExpectApplied fails. The
// prefix is read as UTF-8 here even where a test stores the file in CP932.
QString Entry(const std::string& prefix, int entry) {
    return QString::fromStdString(prefix + std::to_string(entry));
}

// Ties one entry number to a way of reading the text that shows it. The form is passed at each
// call instead of being captured, so one list can read the designed texts from a plain form, then
// those of the form under test or of a restarted one.
struct Target {
    const char* name;
    int entry;
    std::function<QString(TQuillonForm&)> text;
};

// Every text of the main window that a language replaces.
std::vector<Target> MainTargets() {
    // Entry 0 has two places to reach, the label and the application title; from entry 1 on, each
    // text in this table has an entry of its own.
    std::vector<Target> t = {
        {"Label1", 0, [](TQuillonForm& f) { return f.Label1->text(); }},
        {"application title", 0,
         [](TQuillonForm& form) { return ToQString(form.Texts().ApplicationTitle); }},
        {"File1", 1, [](TQuillonForm& f) { return f.File1->title(); }},
        {"Open1", 2, [](TQuillonForm& f) { return f.Open1->text(); }},
        {"W1", 3, [](TQuillonForm& f) { return f.W1->text(); }},
        {"Exit1", 4, [](TQuillonForm& f) { return f.Exit1->text(); }},
        {"O1", 5, [](TQuillonForm& f) { return f.O1->title(); }},
        {"H1", 6, [](TQuillonForm& f) { return f.H1->text(); }},
        {"N256C1", 7, [](TQuillonForm& f) { return f.N256C1->text(); }},
        {"M2", 8, [](TQuillonForm& f) { return f.M2->text(); }},
        {"H2", 9, [](TQuillonForm& f) { return f.H2->text(); }},
        {"Z1", 10, [](TQuillonForm& f) { return f.Z1->text(); }},
        {"R1", 11, [](TQuillonForm& f) { return f.R1->text(); }},
        {"Show1", 12, [](TQuillonForm& f) { return f.Show1->title(); }},
        {"S1", 13, [](TQuillonForm& f) { return f.S1->title(); }},
        {"S2", 14, [](TQuillonForm& f) { return f.S2->text(); }},
        {"N4", 15, [](TQuillonForm& f) { return f.N4->text(); }},
        {"N5", 16, [](TQuillonForm& f) { return f.N5->text(); }},
    };
    // The order of this array carries the numbering: sets[0] is N6 with entry 17 and sets[8] is
    // N14 with entry 25. Swapping two items here would expect each other's texts. The lambda below
    // copies the member pointer, because the array is gone by the time the target is read.
    QAction* TQuillonForm::*const sets[] = {
        &TQuillonForm::N6,  &TQuillonForm::N7,  &TQuillonForm::N8,
        &TQuillonForm::N9,  &TQuillonForm::N10, &TQuillonForm::N11,
        &TQuillonForm::N12, &TQuillonForm::N13, &TQuillonForm::N14};
    for (int i = 0; i < 9; ++i) {
        t.push_back(
            {"set item", 17 + i, [item = sets[i]](TQuillonForm& f) { return (f.*item)->text(); }});
    }
    // Messages start at entry 34, so message 0 expects "en34", the same text the folder browser
    // shows as its title. Entries 26 to 33 are left out here because they belong to the zoom
    // window and stand in ZoomTargets.
    for (int i = 0; i < MessageCount; ++i) {
        t.push_back(
            {"message", 34 + i, [i](TQuillonForm& form) { return ToQString(form.Texts()[i]); }});
    }
    return t;
}

std::vector<Target> ZoomTargets() {
    // Follows the form's own pointer to its zoom window, so these targets can be read only once
    // that window exists, as it does after FormFixture::Start. The helper captures nothing, and
    // each getter keeps its own copy of it after this function returns.
    auto zoom = [](TQuillonForm& f) -> TZoomForm& { return *f.ZoomForm; };
    return {
        {"zoom caption", 26, [zoom](TQuillonForm& f) { return zoom(f).windowTitle(); }},
        {"zoom O1", 27, [zoom](TQuillonForm& f) { return zoom(f).O1->title(); }},
        {"zoom W1", 28, [zoom](TQuillonForm& f) { return zoom(f).W1->text(); }},
        {"zoom Close1", 29, [zoom](TQuillonForm& f) { return zoom(f).Close1->text(); }},
        {"zoom N1", 30, [zoom](TQuillonForm& f) { return zoom(f).N1->text(); }},
        {"zoom N2", 31, [zoom](TQuillonForm& f) { return zoom(f).N2->text(); }},
        {"zoom N3", 32, [zoom](TQuillonForm& f) { return zoom(f).N3->text(); }},
        {"zoom N4", 33, [zoom](TQuillonForm& f) { return zoom(f).N4->text(); }},
    };
}

// The texts as the language's entries give them; entries from count on are empty.
void ExpectApplied(TQuillonForm& form, const std::vector<Target>& targets,
                   const std::string& prefix, int count = 51) {
    // With a count of 12, entry 11 must read "en11" and entry 12 must be empty; Qt treats a null
    // and an empty QString as equal. Messages do not go empty when a section is short, so a caller
    // with a small count has to take them out of the list first.
    for (const Target& t : targets) {
        SCOPED_TRACE(testing::Message() << t.name << " entry " << t.entry);
        EXPECT_EQ(t.text(form), t.entry < count ? Entry(prefix, t.entry) : QString());
    }
}

// Copies the texts in the order of the targets, so two snapshots are comparable only when taken
// with the same list. The copies stay valid after the form they came from is destroyed, which the
// tests with a plain fixture rely on.
std::vector<QString> Snapshot(TQuillonForm& form, const std::vector<Target>& targets) {
    std::vector<QString> texts;
    for (const Target& t : targets) texts.push_back(t.text(form));
    return texts;
}

// The language items: the Options menu's items behind the separator.
// The language items as the Options menu shows them.
std::vector<QAction*> LanguageItems(TQuillonForm& form) {
    std::vector<QAction*> items;
    for (QAction* item : form.O1->actions()) {
        // The group is tested for null first because ordinary commands may have no action group:
        // comparing their null group with a null LanguageGroup would count them as languages. The
        // menu's order is kept, so index 0 is the first section's item.
        if (form.LanguageGroup && item->actionGroup() == form.LanguageGroup) items.push_back(item);
    }
    return items;
}

std::vector<QString> Captions(const std::vector<QAction*>& items) {
    std::vector<QString> captions;
    for (QAction* item : items) captions.push_back(item->text());
    return captions;
}

TEST(Language, OneSectionAppliedAtStartAndToTheZoomWindowAtTheZoomCommand) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", Section("English", "en"));
    // The designed texts of the zoom window, from a start without a language file.
    std::vector<QString> designedZoom;
    {
        // This fixture has a temporary folder of its own without language.txt, so its texts are
        // the designed ones whatever the outer fixture's folder holds.
        FormFixture plain;
        designedZoom = Snapshot(plain.Start(), ZoomTargets());
    }
    TQuillonForm& form = f.Start();

    const QList<QAction*> options = form.O1->actions();
    // Seven commands at indexes 0 to 6, the separator at 7 and the one language at 8. A new
    // command in the Options menu shifts both this count and the separator's index.
    ASSERT_EQ(options.size(), 9);
    EXPECT_TRUE(options[7]->isSeparator());
    const std::vector<QAction*> items = LanguageItems(form);
    EXPECT_EQ(Captions(items), std::vector<QString>{U("English")});
    EXPECT_TRUE(items[0]->isCheckable());
    EXPECT_TRUE(items[0]->isChecked());
    ASSERT_NE(items[0]->actionGroup(), nullptr);
    EXPECT_TRUE(items[0]->actionGroup()->isExclusive());
    // No settings file was written, so no language is stored and the first section in the file is
    // chosen.
    EXPECT_EQ(form.LanguageName, "English");
    ExpectApplied(form, MainTargets(), "en");

    // The folder browser's title is the 35th line.
    form.Open1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::Folder), std::vector<std::string>{"en34"});

    // The constructor ran before the zoom window existed: it keeps its designed texts
    // until the zoom command.
    EXPECT_EQ(Snapshot(form, ZoomTargets()), designedZoom);
    form.Z1Click();
    EXPECT_TRUE(f.zoom->isVisible());
    ExpectApplied(form, ZoomTargets(), "en");
}

TEST(Language, BlankLinesAndLinesBeforeTheFirstSectionAreNotEntries) {
    FormFixture f;
    // A line before the first section would be entry 0 if it counted.
    std::string text = "\n\r\nbefore any language\r\n\r\n#English\n\n";
    // The blanks repeat every five entries and the line ends every two, so ten entries cover each
    // pairing. Entry 3 is written as two lone carriage returns, "en3" and a line feed; entry 8 has
    // the same blanks but ends in carriage return and line feed.
    static const char* const blanks[] = {"", "\n", "\r\n\r\n", "\r\r", "\n\n\n"};
    for (int i = 0; i < 51; ++i) {
        // Blank lines of every line-end kind between the entries.
        text += std::string(blanks[i % 5]) + "en" + std::to_string(i) + (i % 2 ? "\n" : "\r\n");
    }
    test::WriteFile(f.dir / "language.txt", text);
    TQuillonForm& form = f.Start();
    EXPECT_EQ(Captions(LanguageItems(form)), std::vector<QString>{U("English")});
    ExpectApplied(form, MainTargets(), "en");
    form.Z1Click();
    ExpectApplied(form, ZoomTargets(), "en");
}

TEST(Language, ShortSectionLeavesTheMissingCaptionsEmptyButNoMessage) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", Section("English", "en", 12));
    TQuillonForm& form = f.Start();
    std::vector<Target> captions = MainTargets();
    // The section stops at entry 11, so the captions from 12 to 25 are expected empty. The
    // messages, from 34 on, follow another rule and are checked on their own below.
    std::erase_if(captions, [](const Target& t) { return t.entry >= 34; });
    ExpectApplied(form, captions, "en", 12);
    EXPECT_TRUE(LanguageItems(form)[0]->isChecked());
    form.Z1Click();
    // Zoom entries begin at 26, beyond the twelve given, so this expects each caption of the zoom
    // window to be empty.
    ExpectApplied(form, ZoomTargets(), "en", 12);
    // A message the section lacks keeps its designed words: an empty one would say nothing.
    for (int i = 0; i < MessageCount; ++i) {
        EXPECT_EQ(form.Texts()[i], Messages::Designed()[i]) << i;
        EXPECT_FALSE(form.Texts()[i].empty()) << i;
    }
}

TEST(Language, TwoSectionsChosenStoredAndRestored) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", Section("English", "en") + Section("Deutsch", "de"));
    {
        TQuillonForm& form = f.Start();
        const std::vector<QAction*> items = LanguageItems(form);
        ASSERT_EQ(Captions(items), (std::vector<QString>{U("English"), U("Deutsch")}));
        EXPECT_EQ(items[0]->actionGroup(), items[1]->actionGroup());
        EXPECT_TRUE(items[0]->isChecked());
        EXPECT_FALSE(items[1]->isChecked());
        ExpectApplied(form, MainTargets(), "en");

        // Chosen while the zoom window is hidden, the zoom window's texts change too.
        items[1]->trigger();
        EXPECT_FALSE(items[0]->isChecked());
        EXPECT_TRUE(items[1]->isChecked());
        EXPECT_EQ(form.LanguageName, "Deutsch");
        ExpectApplied(form, MainTargets(), "de");
        EXPECT_FALSE(f.zoom->isVisible());
        ExpectApplied(form, ZoomTargets(), "de");
        // Close destroys the window, so the form reference ends with this block. The next Start
        // uses the same folder and finds both the stored name and language.txt there.
        f.Close();
    }
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "Language", ""), "Deutsch");

    TQuillonForm& again = f.Start();
    const std::vector<QAction*> items = LanguageItems(again);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    ExpectApplied(again, MainTargets(), "de");
    again.Z1Click();
    ExpectApplied(again, ZoomTargets(), "de");
}

TEST(Language, SameNameTwiceMergesWithTheLaterSectionWinning) {
    FormFixture f;
    // Only entries 0 to 2 are given again. They replace en0 to en2, while the rest stay from the
    // first section: Open1, entry 2, reads "late2" and Exit1, entry 4, still reads "en4".
    std::string later = "#English\r\n";
    for (int i = 0; i < 3; ++i) later += "late" + std::to_string(i) + "\r\n";
    test::WriteFile(f.dir / "language.txt", Section("English", "en") + later);
    TQuillonForm& form = f.Start();
    const std::vector<QAction*> items = LanguageItems(form);
    ASSERT_EQ(Captions(items), (std::vector<QString>{U("English"), U("English")}));
    // The first item of the name is the one applied.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(form.Label1->text(), U("late0"));
    EXPECT_EQ(form.Open1->text(), U("late2"));
    EXPECT_EQ(form.Exit1->text(), U("en4"));
    // Both items carry the same name and so the same merged texts; the click moves the tick but
    // File1 keeps entry 1 of the later section.
    items[1]->trigger();
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(form.File1->title(), U("late1"));
}

TEST(Language, StoredLanguageMatchingNoItemAppliesNothing) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", Section("English", "en"));
    test::WriteFile(f.IniPath(), "[Main]\r\nLanguage=Klingon\r\n");
    std::vector<QString> designedMain, designedZoom;
    {
        FormFixture plain;
        TQuillonForm& form = plain.Start();
        designedMain = Snapshot(form, MainTargets());
        designedZoom = Snapshot(form, ZoomTargets());
    }
    TQuillonForm& form = f.Start();
    // An unknown stored name is not replaced by the first section: no item is ticked, the designed
    // texts stay, and the name itself is written back at the close.
    EXPECT_EQ(form.LanguageName, "Klingon");
    EXPECT_FALSE(LanguageItems(form)[0]->isChecked());
    EXPECT_EQ(Snapshot(form, MainTargets()), designedMain);
    form.Z1Click();
    EXPECT_EQ(Snapshot(form, ZoomTargets()), designedZoom);
    f.Close();
    EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "Language", ""), "Klingon");
}

TEST(Language, JapaneseNamesAndTextsInEitherEncoding) {
    const std::string utf8 = Section("日本語", "テキスト");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"CP932", Utf8ToCp932(utf8)}, {"UTF-8", utf8}, {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        test::WriteFile(f.dir / "language.txt", c.bytes);
        // The stored name is in CP932 in all three cases, also when language.txt is UTF-8, so the
        // item is ticked only if both names are brought to one encoding before they are compared.
        test::WriteFile(f.IniPath(), "[Main]\r\nLanguage=" + Utf8ToCp932("日本語") + "\r\n");
        TQuillonForm& form = f.Start();
        EXPECT_EQ(Captions(LanguageItems(form)), std::vector<QString>{U("日本語")});
        EXPECT_TRUE(LanguageItems(form)[0]->isChecked());
        ExpectApplied(form, MainTargets(), "テキスト");
    }
}

// Names are matched on their own bytes: a name whose bytes do not come back the same
// from a conversion to Unicode and back still finds its item and its texts.
TEST(Language, NamesMatchOnTheirBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In CP932, 0x81 opens a two-byte character, so the second name ends in half of one. The first
    // ends in a character that CP932 holds under more than one code, and converting it back may
    // give the other code.
    const Case cases[] = {{"NEC-selected extension character", "X\xEE\xEF"},
                          {"lone lead byte", "Lang\x81"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        test::WriteFile(f.dir / "language.txt", Section(c.bytes, "t"));
        test::WriteFile(f.IniPath(), "[Main]\r\nLanguage=" + c.bytes + "\r\n");
        TQuillonForm& form = f.Start();
        ASSERT_EQ(LanguageItems(form).size(), 1u);
        EXPECT_TRUE(LanguageItems(form)[0]->isChecked());
        ExpectApplied(form, MainTargets(), "t");
        // The item's caption is Unicode text, so a name rebuilt from it could lose the original
        // bytes. Clicking the item that is already ticked sets the name again and would show such
        // a loss.
        LanguageItems(form)[0]->trigger();
        EXPECT_EQ(form.LanguageName, c.bytes);
        ExpectApplied(form, MainTargets(), "t");
        f.Close();
        EXPECT_EQ(ProfileFile(f.IniPath()).ReadString("Main", "Language", ""), c.bytes);
    }
}

// The language file that ships beside the executable, from the source tree.
std::string ShippedLanguageFile() { return test::SourcePath("data/language.txt"); }

TEST(Language, ShippedFileStartsInEnglishAndJapaneseGivesTheDesignedTexts) {
    std::vector<QString> designedMain, designedZoom;
    {
        FormFixture plain;
        TQuillonForm& form = plain.Start();
        designedMain = Snapshot(form, MainTargets());
        designedZoom = Snapshot(form, ZoomTargets());
    }
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", test::ReadFile(ShippedLanguageFile()));
    TQuillonForm& form = f.Start();
    const std::vector<QAction*> items = LanguageItems(form);
    ASSERT_EQ(Captions(items), (std::vector<QString>{U("English"), U("Japanese")}));
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(form.Label1->text(), U("Quillon"));
    EXPECT_EQ(form.Texts().ApplicationTitle, "Quillon");
    EXPECT_EQ(form.File1->title(), U("&File"));
    EXPECT_EQ(form.Z1->text(), U("&Zoom"));
    // Opening the zoom window first puts the English texts into it. Otherwise it would still hold
    // its designed texts, and the last comparison would prove nothing about the switch to
    // Japanese.
    form.Z1Click();
    EXPECT_EQ(f.zoom->N4->text(), U("&8x"));

    items[1]->trigger();
    // The Japanese section has to match the designed texts word for word, messages included, so a
    // changed designed text needs the same change in data/language.txt.
    EXPECT_EQ(Snapshot(form, MainTargets()), designedMain);
    EXPECT_EQ(Snapshot(form, ZoomTargets()), designedZoom);
}

TEST(Language, BackgroundFilterIsNamedInTheLanguageAndListsEachPatternOnce) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", test::ReadFile(ShippedLanguageFile()));
    TQuillonForm& form = f.Start();
    const std::vector<QAction*> items = LanguageItems(form);
    struct Case {
        int item;
        const char* shown;
    };
    const Case cases[] = {{0, "JPEG images (*.jpg *.jpeg)"}, {1, "JPEGイメージ (*.jpg *.jpeg)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        items[static_cast<std::size_t>(c.item)]->trigger();
        // Without this the second round would also find the first round's filter, and the count of
        // one below would fail.
        f.dialogs->History.clear();
        form.H1Click();  // cancelled: no picture queued
        const std::vector<std::string> filters = f.dialogs->Texts(Kind::Picture);
        ASSERT_EQ(filters.size(), 1u);
        EXPECT_EQ(QtDialogs::ToQtFilter(QString::fromStdString(filters[0])), U(c.shown));
    }
}

TEST(Language, QtFilterShowsThePatternsOnceAfterTheName) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    // Names and patterns alternate between the bars, and each pair becomes one Qt filter, joined
    // by two semicolons. A closing bracket in the name is dropped when it lists patterns, as in
    // "(*.jpg,*.jpeg)", but "(large)" is part of the name and stays.
    const Case cases[] = {
        {"JPEG images|*.jpg;*.jpeg", "JPEG images (*.jpg *.jpeg)"},
        {"JPEGイメージ(*.jpg,*.jpeg)|*.jpg;*.jpeg", "JPEGイメージ (*.jpg *.jpeg)"},
        {"Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*", "Bitmaps (*.bmp);;All (*.*)"},
        {"Sizes (large)|*.big", "Sizes (large) (*.big)"},
        {"Odd|", "Odd ()"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(QtDialogs::ToQtFilter(U(c.filter)), U(c.qt));
    }
}

// The language and set items are found as what they are: items taken out of their menus
// before them change nothing.
TEST(Language, ItemsAreFoundWhereverTheMenusPutThem) {
    FormFixture f;
    test::WriteFile(f.dir / "language.txt", Section("English", "en") + Section("Deutsch", "de"));
    TQuillonForm& form = f.Start();
    LanguageItems(form)[1]->trigger();
    // Moves every later item up one place: the first language goes from index 8 to 7, so code that
    // counted positions would now pick the wrong item.
    form.O1->removeAction(form.O1->actions().value(0));
    // The name is set without clicking an item, so the tick and the main window's texts can change
    // back from Deutsch only through the zoom command, which applies the named language again.
    form.LanguageName = "English";
    form.Z1Click();
    EXPECT_TRUE(LanguageItems(form)[0]->isChecked());
    ExpectApplied(form, MainTargets(), "en");

    form.S1->removeAction(form.S1->actions().value(0));
    // Ticks the item without running its command, as setChecked emits no triggered signal;
    // CheckedSet has to find the set from the tick alone.
    form.N4->setChecked(true);
    EXPECT_EQ(form.CheckedSet(), UsualSet);
}

}  // namespace
}  // namespace quillon
