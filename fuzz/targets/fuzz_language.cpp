// A language file from arbitrary bytes, decoded as the program decodes language.txt: one
// name per "#" line, and no entry without a name it belongs to.
#include <cstdlib>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/LineList.h"
#include "session/LanguageFile.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<AnsiString> lines = SplitLines(DefinitionTextToCp932(bytes));
    const LanguageFileContent content = ReadLanguageLines(lines);
    std::size_t sections = 0;
    std::size_t texts = 0;
    for (const AnsiString& line : lines) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            ++sections;
        } else {
            ++texts;
        }
    }
    if (content.Names.size() != sections || content.Table.size() > texts) std::abort();
    for (const auto& [key, text] : content.Table) {
        if (text.empty() || text[0] == '#') std::abort();
    }
    return 0;
}
