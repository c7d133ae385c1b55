/*
 * Looks up one language's texts by a key of name and entry number, so entry 34 of "English" is
 * "English34", and builds a message set from them.
 */
#include "session/LanguageTexts.h"

#include <string>

namespace quillon {

AnsiString LanguageText(const LanguageTable& table, const AnsiString& name, int entry) {
    auto it = table.find(name + std::to_string(entry));
    return it == table.end() ? AnsiString() : it->second;
}

Messages LanguageMessages(const LanguageTable& table, const AnsiString& name,
                          const Messages& fallback) {
    Messages messages = fallback;
    // The designed texts are replaced as they stand, also by an empty or missing entry.
    messages.ApplicationTitle =
        LanguageText(table, name, EntryNumber(LanguageEntry::ApplicationTitle));
    for (int i = 0; i < MessageCount; ++i) {
        messages.MessageTable[static_cast<std::size_t>(i)] =
            LanguageText(table, name, EntryNumber(static_cast<Message>(i)));
    }
    for (int i = 0; i < MoreTextCount; ++i) {
        const int entry = EntryNumber(static_cast<MoreText>(i));
        // Unlike the texts above, these keep the fallback when the key is missing. An entry that
        // is present but empty still replaces it.
        if (table.contains(name + std::to_string(entry))) {
            messages.MoreTexts[static_cast<std::size_t>(i)] = LanguageText(table, name, entry);
        }
    }
    return messages;
}

}  // namespace quillon
