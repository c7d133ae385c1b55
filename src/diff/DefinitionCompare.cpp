// The definition lines of two sides. Lines are compared without their comments and blanks,
// which the reader drops as well, and each changed line is told by what it declares.
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "definition/LineHelpers.h"
#include "diff/LineMatch.h"
#include "diff/SkinDiff.h"
#include "platform/CodePage.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// A line that says something, with its number from 1.
struct Significant {
    int Number = 0;
    AnsiString Text;   // as written
    AnsiString Plain;  // without comment and blanks
};

// Numbers count the lines as given, not the ones kept: if lines[0] is only a comment and lines[1]
// declares something, the single entry found has Number 2. Each kept Plain has at least one
// character, which Meanings::Of relies on.
std::vector<Significant> SignificantLines(const std::vector<AnsiString>& lines) {
    std::vector<Significant> found;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        AnsiString plain = lines[n];
        StripComment(plain);
        RemoveBlanks(plain);
        if (!plain.empty()) found.push_back({static_cast<int>(n) + 1, lines[n], plain});
    }
    return found;
}

// What one line declares. Fields that do not apply to the kind keep their defaults: empty names
// and part -1.
struct Meaning {
    explicit Meaning(LineDiff::Kind kind = LineDiff::Kind::Other, AnsiString window = {},
                     int part = -1, AnsiString picture = {})
        : Kind(kind), Window(std::move(window)), Part(part), Picture(std::move(picture)) {}
    LineDiff::Kind Kind;
    AnsiString Window;
    int Part;
    AnsiString Picture;
    // Lines of one hunk with the same key are one line changed; for kinds whose lines
    // name nothing the kind alone pairs them.
    std::string Key() const {
        // The leading letter keeps the kinds apart, so a window line and a parts line of the same
        // window never pair. The part number ends at the colon, so it cannot run into the name:
        // part 3 of window "main" gives "p3:main".
        switch (Kind) {
            case LineDiff::Kind::Window:
                return "w" + Window;
            case LineDiff::Kind::Part:
                return "p" + std::to_string(Part) + ":" + Window;
            case LineDiff::Kind::Parts:
                return "s" + Window;
            case LineDiff::Kind::File:
                return "f" + Picture;
            default:
                return "k" + std::to_string(static_cast<int>(Kind));
        }
    }
};

// What each line of one side's definitions declares, from the model the reader filled.
class Meanings {
public:
    explicit Meanings(const SkinModel& model) {
        for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
            const vWindow& window = model.WindowList[w];
            lines_[window.Line] = Meaning(LineDiff::Kind::Window, window.Name);
            for (std::size_t p = 0; p < window.PartLines.size(); ++p) {
                lines_[window.PartLines[p]] =
                    Meaning(LineDiff::Kind::Part, window.Name, static_cast<int>(p));
            }
        }
        for (int line : model.FolderLines) lines_[line] = Meaning(LineDiff::Kind::Folder);
        for (const auto& [folder, numbers] : model.FileLines) {
            const auto files = model.FileLists.find(folder);
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                // A file line without an entry at the same index in FileLists still counts as a
                // file line, only with an empty picture name.
                const bool named = files != model.FileLists.end() && i < files->second.size();
                lines_[numbers[i]] =
                    Meaning(LineDiff::Kind::File, {}, -1, named ? files->second[i].Name : "");
            }
        }
    }

    // The model's answer by line number comes first; the leading character decides only for lines
    // the model has no number for. The numbers fit only if the line comes from the text that the
    // model was read from.
    Meaning Of(const Significant& line) const {
        if (auto found = lines_.find(line.Number); found != lines_.end()) return found->second;
        switch (line.Plain[0]) {
            case '*':
                return Meaning(LineDiff::Kind::Parts, line.Plain.substr(1));
            case '@':
                return Meaning(LineDiff::Kind::Chip);
            case '.':
                return Meaning(LineDiff::Kind::Menu);
            default:
                return Meaning();
        }
    }

private:
    std::map<int, Meaning> lines_;
};

// A null before or now leaves that side's number and text at their defaults, which is how added
// and removed lines are told. The names are converted to UTF-8 here, while the two texts are
// passed on as written.
LineDiff Describe(DiffChange what, const Significant* before, const Significant* now,
                  const Meaning& meaning) {
    LineDiff line;
    line.What = what;
    if (before) {
        line.OldLine = before->Number;
        line.OldText = before->Text;
    }
    if (now) {
        line.NewLine = now->Number;
        line.NewText = now->Text;
    }
    line.Declares = meaning.Kind;
    line.Window = Cp932ToUtf8(meaning.Window);
    line.Part = meaning.Part;
    line.Picture = Cp932ToUtf8(meaning.Picture);
    return line;
}

// One run of removed lines and added lines between two kept ones.
void DescribeHunk(const std::vector<Significant>& a, int a0, int a1,
                  const std::vector<Significant>& b, int b0, int b1, const Meanings& oldMeanings,
                  const Meanings& newMeanings, std::vector<LineDiff>& out) {
    // Both ranges exclude their end. Entries of added and paired count from b0, so with b0 = 10
    // the line b[12] is entry 2.
    std::vector<Meaning> added;
    std::vector<bool> paired(static_cast<std::size_t>(b1 - b0), false);
    // The added lines of each key, first first, for pairing.
    std::unordered_map<std::string, std::deque<std::size_t>> open;
    for (int j = b0; j < b1; ++j) {
        added.push_back(newMeanings.Of(b[static_cast<std::size_t>(j)]));
        open[added.back().Key()].push_back(added.size() - 1);
    }
    // Held back so that the hunk lists its changed lines first, then the removed ones, then the
    // added ones.
    std::vector<LineDiff> removed;
    for (int i = a0; i < a1; ++i) {
        const Significant& before = a[static_cast<std::size_t>(i)];
        const Meaning meaning = oldMeanings.Of(before);
        // A removed line takes the first added line of its key that is still free, so repeated
        // keys pair in order: with two removed and three added chip lines, the first two pairs are
        // changes and the third added line stays an addition.
        auto same = open.find(meaning.Key());
        if (same == open.end() || same->second.empty()) {
            removed.push_back(Describe(DiffChange::Removed, &before, nullptr, meaning));
            continue;
        }
        const std::size_t k = same->second.front();
        same->second.pop_front();
        paired[k] = true;
        out.push_back(
            Describe(DiffChange::Changed, &before, &b[static_cast<std::size_t>(b0) + k], added[k]));
    }
    out.insert(out.end(), removed.begin(), removed.end());
    for (int j = b0; j < b1; ++j) {
        const auto k = static_cast<std::size_t>(j - b0);
        if (!paired[k]) {
            out.push_back(
                Describe(DiffChange::Added, nullptr, &b[static_cast<std::size_t>(j)], added[k]));
        }
    }
}

}  // namespace

void CompareDefinitionLines(const SkinSession& oldSide, const std::vector<AnsiString>& oldLines,
                            const SkinSession& newSide, const std::vector<AnsiString>& newLines,
                            SkinDiff& diff) {
    CompareDefinitionLines(oldSide.Model(), oldLines, newSide.Model(), newLines, diff);
}

void CompareDefinitionLines(const SkinModel& oldModel, const std::vector<AnsiString>& oldLines,
                            const SkinModel& newModel, const std::vector<AnsiString>& newLines,
                            SkinDiff& diff) {
    // Each list of lines must be the text its model was read from, because the meanings are looked
    // up by line number.
    const std::vector<Significant> a = SignificantLines(oldLines);
    const std::vector<Significant> b = SignificantLines(newLines);
    // Equal lines get equal numbers, so that the search compares numbers.
    std::unordered_map<AnsiString, std::uint64_t> numbers;
    // The numbering is shared by both calls, which is what makes ka and kb comparable. emplace
    // keeps an existing entry, so old lines X, Y, X become 0, 1, 0, and a new line Z then gets 2.
    // As Plain is the key, a line whose comment or blanks alone changed counts as kept.
    auto keys = [&](const std::vector<Significant>& lines) {
        std::vector<std::uint64_t> k;
        k.reserve(lines.size());
        for (const Significant& line : lines)
            k.push_back(numbers.emplace(line.Plain, numbers.size()).first->second);
        return k;
    };
    const std::vector<std::uint64_t> ka = keys(a);
    const std::vector<std::uint64_t> kb = keys(b);
    const Meanings oldMeanings(oldModel);
    const Meanings newMeanings(newModel);
    // The first line of each side not yet accounted for.
    int i = 0, j = 0;
    auto hunk = [&](int toA, int toB) {
        if (toA > i || toB > j) {
            DescribeHunk(a, i, toA, b, j, toB, oldMeanings, newMeanings, diff.Lines);
        }
    };
    // The pairs come in increasing order, so what lies between two of them is one hunk. With three
    // old lines, two new ones and the pairs (0, 0) and (2, 1), the second pair finds i = 1 and j =
    // 1: old line index 1 is removed and nothing is added.
    for (const auto& [ai, bj] : MatchLines(ka, kb)) {
        hunk(ai, bj);
        i = ai + 1;
        j = bj + 1;
    }
    // The lines after the last kept pair; when no line was kept, this is the whole of both texts
    // as one hunk.
    hunk(static_cast<int>(a.size()), static_cast<int>(b.size()));
}

}  // namespace quillon
