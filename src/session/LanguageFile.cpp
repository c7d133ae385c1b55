#include "session/LanguageFile.h"

namespace quillon {

LanguageFileContent ReadLanguageLines(const std::vector<AnsiString>& lines) {
    LanguageFileContent content;
    AnsiString name = "non";
    int counter = 0;
    for (const AnsiString& line : lines) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            name = line.substr(1);
            counter = 0;
            content.Names.push_back(name);
        } else {
            content.Table[name + std::to_string(counter)] = line;
            ++counter;
        }
    }
    return content;
}

}  // namespace quillon
