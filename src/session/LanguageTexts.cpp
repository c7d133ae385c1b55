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
    // A section shorter than the table keeps the fallback's texts for the entries it
    // lacks: an empty word in a message says nothing.
    auto take = [&](int entry, AnsiString& text) {
        if (const auto it = table.find(name + std::to_string(entry)); it != table.end()) {
            text = it->second;
        }
    };
    take(EntryNumber(LanguageEntry::ApplicationTitle), messages.ApplicationTitle);
    for (int i = 0; i < MessageCount; ++i) {
        take(EntryNumber(static_cast<Message>(i)),
             messages.MessageTable[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < MoreTextCount; ++i) {
        take(EntryNumber(static_cast<MoreText>(i)),
             messages.MoreTexts[static_cast<std::size_t>(i)]);
    }
    return messages;
}

}  // namespace quillon
