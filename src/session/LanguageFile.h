#pragma once
// language.txt: "#Name" opens a language section; every other non-empty line is the next
// numbered text of the current language.
#include <map>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "platform/AnsiString.h"
#include "platform/LineList.h"

namespace quillon {

// One more than the last entry a language's section gives the program.
constexpr int LanguageEntryCount = FirstMoreTextEntry + MoreTextCount;

struct LanguageFileContent {
    // One name per "#" line, in file order (a name may come twice).
    std::vector<AnsiString> Names;
    // Name followed by the entry number in decimal -> text.
    std::map<AnsiString, AnsiString> Table;
};

// Lines before the first "#" line belong to the name "non". Empty lines are skipped and
// not counted; a later section of the same name overwrites entries of the same numbers.
// Only entries below LanguageEntryCount are kept.
LanguageFileContent ReadLanguageLines(const std::vector<AnsiString>& lines);
LanguageFileContent ReadLanguageLines(const LineList& lines);

}  // namespace quillon
