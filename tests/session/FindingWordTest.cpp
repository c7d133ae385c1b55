// A finding in a word or two, and the file it is about as it lies in the folder: what the
// check report's columns and the strip under the scene show.
#include <gtest/gtest.h>

#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "session/FindingText.h"

namespace quillon {
namespace {

// Path and Window are filled in for every kind, so a test's expected file also shows which field
// was chosen: the name, the end of the path or the window. With the default reason, an Unreadable
// finding counts as missing.
Finding Of(Finding::Kind kind, const char* name, LoadFailure reason = LoadFailure::Missing) {
    Finding f;
    f.Problem = kind;
    f.File.Name = name;
    f.Reason = reason;
    f.Path = "/skins/a/Thumbs.db";
    f.Window = "Status";
    return f;
}

TEST(FindingWord, EachKindInAWordAndTheFileWhole) {
    Messages texts = Messages::Designed();
    // Words are found by position between the bars. The ninth, "missing", belongs to no kind of
    // its own: an Unreadable finding takes it when its reason is Missing, and the first word
    // otherwise.
    texts.MoreTexts[static_cast<std::size_t>(MoreText::FindingKinds)] =
        "unreadable|wrong colour depth|wrong size|stray file|damaged|unused|outside its "
        "window|no place|missing";
    using K = Finding::Kind;
    // A name without an extension gains ".bmp", while "title.jpg" stays as it is. The stray file
    // has no name, so the last piece of its path stands in, and a short line gives its window.
    const struct {
        Finding finding;
        std::string word, file;
    } cases[] = {
        {Of(K::Unreadable, "basic_interface/status_frame"), "missing",
         "basic_interface/status_frame.bmp"},
        {Of(K::Unreadable, "status_frame", LoadFailure::Damaged), "unreadable", "status_frame.bmp"},
        {Of(K::Depth, "chip"), "wrong colour depth", "chip.bmp"},
        {Of(K::Size, "title.jpg"), "wrong size", "title.jpg"},
        {Of(K::Stray, ""), "stray file", "Thumbs.db"},
        {Of(K::Damaged, "cut"), "damaged", "cut.bmp"},
        {Of(K::Clipped, "pic"), "outside its window", "pic.bmp"},
        {Of(K::ShortLine, ""), "no place", "Status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FindingKindWord(texts, c.finding), c.word);
        EXPECT_EQ(FindingFileWhole(c.finding), c.file);
    }
}

TEST(FindingWord, ALanguageWithoutWordsGivesTheWholeLine) {
    Messages texts = Messages::Designed();
    // Size has the third word, so "a|b" is one word too short for it.
    const Finding size = Of(Finding::Kind::Size, "big");
    // The designed words.
    EXPECT_EQ(FindingKindWord(texts, size), "\u30B5\u30A4\u30BA\u9055\u3044");
    // A language file of before the words, or one that leaves a word out.
    for (const char* words : {"", "a|b"}) {
        texts.MoreTexts[static_cast<std::size_t>(MoreText::FindingKinds)] = words;
        // Compared with the line from the same texts, so the check holds whatever the wording of
        // that line.
        EXPECT_EQ(FindingKindWord(texts, size), FindingKindLine(texts, Finding::Kind::Size));
    }
}

TEST(FindingWord, KindsAddedLaterFollowTheWordForMissing) {
    Messages texts = Messages::Designed();
    using K = Finding::Kind;
    Finding macos = Of(K::SystemFile, "");
    // The closing slash marks a folder and must survive: the result is "__MACOSX/", not an empty
    // name.
    macos.Path = "/skins/a/__MACOSX/";
    Finding backup = Of(K::BackupFile, "");
    backup.Path = "/skins/a/parts/frame.bmp~";
    // The later kinds start at the tenth word, so their positions have to step over "missing";
    // "back-up" is the thirteenth.
    texts.MoreTexts[static_cast<std::size_t>(MoreText::FindingKinds)] =
        "unreadable|wrong colour depth|wrong size|stray file|damaged|unused|outside its "
        "window|no place|missing|design source|system file|hidden file|back-up";
    EXPECT_EQ(FindingKindWord(texts, Of(K::Unreadable, "x")), "missing");
    EXPECT_EQ(FindingKindWord(texts, Of(K::DesignSource, "")), "design source");
    EXPECT_EQ(FindingKindWord(texts, macos), "system file");
    EXPECT_EQ(FindingKindWord(texts, backup), "back-up");
    EXPECT_EQ(FindingFileWhole(macos), "__MACOSX/");
    EXPECT_EQ(FindingFileWhole(backup), "frame.bmp~");
    // A language's list of before these kinds keeps its words where they were.
    texts.MoreTexts[static_cast<std::size_t>(MoreText::FindingKinds)] =
        "unreadable|wrong colour depth|wrong size|stray file|damaged|unused|outside its "
        "window|no place|missing";
    EXPECT_EQ(FindingKindWord(texts, Of(K::Unreadable, "x")), "missing");
    EXPECT_EQ(FindingKindWord(texts, Of(K::ShortLine, "")), "no place");
    // Nine words leave nothing at the thirteenth place, so the whole line is given instead.
    EXPECT_EQ(FindingKindWord(texts, backup), FindingKindLine(texts, K::BackupFile));
}

}  // namespace
}  // namespace quillon
