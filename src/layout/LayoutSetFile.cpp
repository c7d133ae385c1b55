/*
 * Reads layout sets from the lines of a settings file and writes them back in the same form. Both
 * readers pass through ReadSets, which hands line after line to ReadLine together with the set the
 * last heading chose. A PlatformError on the way ends the reading with false, but what was stored
 * before it stays in the caller's sets.
 */
#include "layout/LayoutSetFile.h"

#include "definition/LineHelpers.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/LineList.h"
#include "platform/Profile.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

// While this is the current set, lines are skipped until a heading chooses another.
constexpr int kNoSet = -1;
constexpr int kUserSets = 9;

void ReadLine(const AnsiString& line, int& currentSet, LayoutSetArray& sets) {
    if (line.starts_with("[Set")) {
        const std::size_t close = line.find(']');
        if (close == AnsiString::npos) throw ConvertError("no ] in " + line);
        // The number starts behind the four characters of "[Set": in "[Set3]" the bracket is at 5,
        // one character is read, and the set index becomes 2.
        const int number = StrToInt(std::string_view(line).substr(4, close - 4));
        // Compared before the 1 is taken off: "[Set-2147483648]" has no set below it.
        currentSet = number >= 1 && number <= kUserSets ? number - 1 : kNoSet;
        return;
    }
    if (line.starts_with('[')) {
        currentSet = kNoSet;
        return;
    }
    if (currentSet < 0 || currentSet >= kUserSets) return;
    const std::size_t equals = line.find('=');
    // A line without = is skipped and is no error.
    if (equals == AnsiString::npos) return;
    const AnsiString name = line.substr(0, equals);
    // "Main=10,20,1" leaves "10,20,1" here, read as Left 10, Top 20 and visible; any last number
    // but 0 means visible.
    std::string_view rest = std::string_view(line).substr(equals + 1);
    auto& set = sets[static_cast<std::size_t>(currentSet)];
    // Each field is stored as soon as it reads, so a broken line keeps its first fields.
    const int left = StrToInt(TakeField(rest));
    set[name].Left = left;
    const int top = StrToInt(TakeField(rest));
    set[name].Top = top;
    set[name].Visible = StrToInt(rest) != 0;
}

template <typename Lines>
bool ReadSets(const Lines& lines, LayoutSetArray& sets) {
    int currentSet = kNoSet;
    try {
        for (const auto& text : lines) {
            // A copy, because StripComment changes the line; one that held only a comment is then
            // empty and skipped.
            AnsiString line(text);
            StripComment(line);
            if (line.empty()) continue;
            ReadLine(line, currentSet, sets);
        }
    } catch (const PlatformError&) {
        return false;
    }
    return true;
}

}  // namespace

bool ReadLayoutSets(const std::vector<AnsiString>& lines, LayoutSetArray& sets) {
    return ReadSets(lines, sets);
}

bool ReadLayoutSetsFromFile(const std::string& settingsPath, LayoutSetArray& sets) {
    LineList lines;
    try {
        lines = LoadLineList(settingsPath, TextEncoding::Cp932);
    } catch (const FileReadError&) {
        // The sets are untouched in this case, as no line has been read into them.
        return false;
    }
    return ReadSets(lines, sets);
}

std::string LayoutSetFileProblem(const std::string& settingsPath) {
    try {
        // Opening the file is the whole test; an empty result means that it succeeded.
        InputFile file(settingsPath, MaxTextFileBytes);
    } catch (const FileReadError& e) {
        return e.what();
    }
    return {};
}

// The order of the fields must stay the one ReadLine expects.
AnsiString LayoutSetValue(const vWindow& window) {
    return std::to_string(window.Left) + "," + std::to_string(window.Top) + "," +
           (window.Visible ? "1" : "0");
}

// Set indexes count from 0 and sections from 1, so index 0 goes to "Set1", where ReadLine finds it
// again.
void WriteLayoutSet(ProfileFile& ini, int setIndex, const std::vector<vWindow>& windows) {
    const AnsiString section = "Set" + std::to_string(setIndex + 1);
    for (const vWindow& window : windows) {
        ini.WriteString(section, window.Name, LayoutSetValue(window));
    }
}

}  // namespace quillon
