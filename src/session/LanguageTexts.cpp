#include "session/LanguageTexts.h"

#include <string>

namespace quillon {

namespace {

// Where the message table starts among a language's entries.
constexpr int kFirstMessageEntry = 34;

}  // namespace

AnsiString LanguageText(const LanguageTable& table, const AnsiString& name, int entry) {
    auto it = table.find(name + std::to_string(entry));
    return it == table.end() ? AnsiString() : it->second;
}

Messages LanguageMessages(const LanguageTable& table, const AnsiString& name,
                          const Messages& fallback) {
    Messages messages = fallback;
    // The designed texts are replaced as they stand, also by an empty or missing entry.
    messages.ApplicationTitle = LanguageText(table, name, 0);
    for (int i = 0; i < MessageCount; ++i) {
        messages.MessageTable[static_cast<std::size_t>(i)] =
            LanguageText(table, name, kFirstMessageEntry + i);
    }
    for (int i = 0; i < MoreTextCount; ++i) {
        if (table.contains(name + std::to_string(FirstMoreTextEntry + i))) {
            messages.MoreTexts[static_cast<std::size_t>(i)] =
                LanguageText(table, name, FirstMoreTextEntry + i);
        }
    }
    return messages;
}

}  // namespace quillon
