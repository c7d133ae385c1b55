#pragma once
// The texts of one interface language, taken from the language file's table.
#include <map>

#include "definition/Messages.h"
#include "platform/AnsiString.h"

namespace quillon {

using LanguageTable = std::map<AnsiString, AnsiString>;

// The language every front end starts in when the language file is there and none is
// chosen or stored, and the language of the built-in texts shown without the file.
constexpr const char* DefaultLanguage = "English";
constexpr const char* DesignedLanguage = "Japanese";

// A language's entries in the language file, in their fixed order: the captions of the
// main window and the zoom window, the message table, then the later texts (MoreText).
enum class LanguageEntry : int {
    ApplicationTitle = 0,
    FileMenu = 1,
    OpenItem = 2,
    OpenAgainItem = 3,
    QuitItem = 4,
    OptionsMenu = 5,
    BackgroundItem = 6,
    FileCheckItem = 7,
    MascotItem = 8,
    DisplayTextItem = 9,
    ZoomItem = 10,
    ReloadItem = 11,
    ViewMenu = 12,
    SetMenu = 13,
    SaveItem = 14,
    FirstSetItem = 15,  // the usual, the noodles, then Set 1 to Set 9
    ZoomTitle = 26,
    ZoomOptionsMenu = 27,
    AlwaysOnTopItem = 28,
    CloseItem = 29,
    FirstMagnificationItem = 30,  // 2x, 4x, 6x and 8x
    FirstMessage = 34,            // the message table
    FirstMoreText = 51,
};
static_assert(static_cast<int>(LanguageEntry::FirstMoreText) == FirstMoreTextEntry);
static_assert(static_cast<int>(LanguageEntry::FirstMessage) + MessageCount == FirstMoreTextEntry);

// An entry's number in the language file; offset counts on within a run of items.
constexpr int EntryNumber(LanguageEntry entry, int offset = 0) {
    return static_cast<int>(entry) + offset;
}
constexpr int EntryNumber(Message message) {
    return EntryNumber(LanguageEntry::FirstMessage, static_cast<int>(message));
}
constexpr int EntryNumber(MoreText text) {
    return EntryNumber(LanguageEntry::FirstMoreText, static_cast<int>(text));
}

// Entry `entry` of language `name`; empty when the file does not have it.
AnsiString LanguageText(const LanguageTable& table, const AnsiString& name, int entry);

// The message texts and application title of language `name`. A text the file lacks
// (an older language file, or a section cut short) keeps its value from `fallback`, the
// designed texts where nothing else is shown, so that every message has its words.
Messages LanguageMessages(const LanguageTable& table, const AnsiString& name,
                          const Messages& fallback);

}  // namespace quillon
