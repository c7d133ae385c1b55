#pragma once
// The texts of one interface language, taken from the language file's table.
#include <map>

#include "definition/Messages.h"
#include "platform/AnsiString.h"

namespace quillon {

using LanguageTable = std::map<AnsiString, AnsiString>;

// Entry `entry` of language `name`; empty when the file does not have it.
AnsiString LanguageText(const LanguageTable& table, const AnsiString& name, int entry);

// The message texts and application title of language `name`. A text the file lacks
// keeps its value from `fallback`, so that an older language file still shows every
// message.
Messages LanguageMessages(const LanguageTable& table, const AnsiString& name,
                          const Messages& fallback);

}  // namespace quillon
