// The layout-set sections of a settings file from arbitrary bytes. Only the user's sets 0 to
// 8 may be touched, and a reading that stops early keeps what it read. What an export
// publishes of the file holds the same sets and nothing else of it.
#include <cstdlib>
#include <string_view>

#include "layout/LayoutSetFile.h"
#include "platform/LineList.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<AnsiString> lines = SplitLines(bytes);
    LayoutSetArray sets;
    sets[9]["definition"] = {1, 2, true};
    sets[10]["definition"] = {3, 4, false};
    const bool complete = ReadLayoutSets(lines, sets);
    if (sets[9].size() != 1 || sets[10].size() != 1 || !sets[9]["definition"].Visible ||
        sets[10]["definition"].Left != 3) {
        std::abort();
    }
    // Reading the same lines again into what was read changes nothing.
    LayoutSetArray again = sets;
    (void)ReadLayoutSets(lines, again);
    if (again != sets) std::abort();

    const AnsiString published = UserLayoutSetSections(bytes);
    // Only the nine sets' sections: publishing what was published keeps all of it.
    if (UserLayoutSetSections(published) != published) std::abort();
    LayoutSetArray fromPublished;
    const bool publishedComplete = ReadLayoutSets(SplitLines(published), fromPublished);
    if (complete) {
        fromPublished[9] = sets[9];
        fromPublished[10] = sets[10];
        if (!publishedComplete || fromPublished != sets) std::abort();
    }
    return 0;
}
