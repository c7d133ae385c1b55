#include "session/LanguageFile.h"

#include "definition/Messages.h"

namespace quillon {

namespace {

template <typename Lines>
LanguageFileContent ReadLines(const Lines& lines) {
    LanguageFileContent content;
    AnsiString name = "non";
    int counter = 0;
    for (const auto& text : lines) {
        if (text.empty()) continue;
        if (text[0] == '#') {
            name = AnsiString(text.substr(1));
            counter = 0;
            content.Names.push_back(name);
        } else {
            // Entries past the last the program shows are never asked for; keeping them
            // would let a file of many short lines take many times its size.
            if (counter < LanguageEntryCount) {
                content.Table[name + std::to_string(counter)] = AnsiString(text);
            }
            ++counter;
        }
    }
    return content;
}

}  // namespace

LanguageFileContent ReadLanguageLines(const std::vector<AnsiString>& lines) {
    return ReadLines(lines);
}

LanguageFileContent ReadLanguageLines(const LineList& lines) { return ReadLines(lines); }

}  // namespace quillon
