// Two definition files from arbitrary bytes, split at the first NUL (the second side is the
// first again without one): each decoded and read as the program reads setting.txt, and,
// when both read, their lines compared as --diff compares them.
#include <cstdlib>
#include <set>
#include <string_view>

#include "definition/DefinitionReader.h"
#include "definition/LineHelpers.h"
#include "diff/SkinDiff.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"

using namespace quillon;

namespace {

struct Side {
    std::vector<AnsiString> Lines;
    SkinModel Model;
    std::size_t Significant = 0;
    bool Read = false;

    explicit Side(std::string_view bytes) : Lines(SplitLines(DefinitionTextToCp932(bytes))) {
        std::vector<ShowMenuEntry> menu;
        Read = ReadDefinitionLines(Lines, Model, menu).Result == DefinitionReadResult::Outcome::Ok;
        for (AnsiString line : Lines) {
            StripComment(line);
            RemoveBlanks(line);
            Significant += !line.empty();
        }
    }
};

// A line number of one side: 0 for none, else the line whose text the diff quotes.
void CheckLine(int number, const AnsiString& text, const Side& side, std::set<int>& seen) {
    if (number == 0) {
        if (!text.empty()) std::abort();
        return;
    }
    if (number < 0 || static_cast<std::size_t>(number) > side.Lines.size() ||
        side.Lines[static_cast<std::size_t>(number) - 1] != text || !seen.insert(number).second) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const Side before(bytes.substr(0, split));
    const Side after(split == std::string_view::npos ? bytes : bytes.substr(split + 1));
    if (!before.Read || !after.Read) return 0;

    SkinDiff same;
    CompareDefinitionLines(before.Model, before.Lines, before.Model, before.Lines, same);
    if (!same.Lines.empty()) std::abort();

    SkinDiff diff;
    CompareDefinitionLines(before.Model, before.Lines, after.Model, after.Lines, diff);
    std::set<int> oldSeen, newSeen;
    for (const LineDiff& line : diff.Lines) {
        const bool hasOld = line.What != DiffChange::Added;
        const bool hasNew = line.What != DiffChange::Removed;
        if (line.What != DiffChange::Added && line.What != DiffChange::Removed &&
            line.What != DiffChange::Changed) {
            std::abort();
        }
        if ((line.OldLine != 0) != hasOld || (line.NewLine != 0) != hasNew) std::abort();
        CheckLine(line.OldLine, line.OldText, before, oldSeen);
        CheckLine(line.NewLine, line.NewText, after, newSeen);
    }
    // The lines the diff does not name are kept: as many on either side.
    if (before.Significant - oldSeen.size() != after.Significant - newSeen.size()) std::abort();
    return 0;
}
