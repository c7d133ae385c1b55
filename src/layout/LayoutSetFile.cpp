/*
 * Turns the user's window placements into settings lines and back. Both readers end in ReadSets,
 * which strips comments and hands each non-empty line to ReadLine; the set chosen by the latest
 * section header is carried from line to line in currentSet. LayoutSetOfSection decides which
 * headers count, for the readers and for UserLayoutSetSections alike. Sets count from 0 in memory
 * and from 1 in the file.
 */
#include "layout/LayoutSetFile.h"

#include "definition/LineHelpers.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/Profile.h"
#include "platform/ProfileSyntax.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

constexpr int kNoSet = -1;
constexpr int kUserSets = 9;

bool IsSetSection(std::string_view name) {
    return name.size() >= 3 && SameProfileName(name.substr(0, 3), "set");
}

void ReadLine(const AnsiString& line, int& currentSet, LayoutSetArray& sets) {
    const ProfileLine parsed = ParseProfileLine(line);
    if (parsed.kind == ProfileLine::Section) {
        currentSet = LayoutSetOfSection(parsed.name);
        // A set's header cut short is taken for damage: what follows it is not trusted.
        if (IsSetSection(parsed.name) && line.find(']') == AnsiString::npos) {
            throw ConvertError("no ] in " + line);
        }
        return;
    }
    // Entries above the first header, or under a section that is no user set, are passed over
    // without being parsed further, so bad numbers there do no harm.
    if (parsed.kind != ProfileLine::Entry || currentSet == kNoSet) return;
    const AnsiString name(parsed.name);
    std::string_view rest = parsed.value;
    auto& set = sets[static_cast<std::size_t>(currentSet)];
    // Each field is stored as soon as it reads, so a broken line keeps its first fields.
    const int left = StrToInt(TakeField(rest));
    // The number is converted before set[name] can create an entry, so a bad first field adds no
    // window. With "main=10,x,1", Left becomes 10, then the conversion of "x" throws and Top and
    // Visible stay as they were.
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
            // A copy, because StripComment edits the string in place.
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

int LayoutSetOfSection(std::string_view sectionName) {
    if (!IsSetSection(sectionName)) return kNoSet;
    // "Set3" gives 3 and so set 2; "Set10" reads as a number but is out of range and gives kNoSet.
    const int number = StrToInt(sectionName.substr(3));
    // Compared before the 1 is taken off: "[Set-2147483648]" has no set below it.
    return number >= 1 && number <= kUserSets ? number - 1 : kNoSet;
}

AnsiString UserLayoutSetSections(std::string_view settingsText) {
    AnsiString out;
    bool keep = false;
    for (const AnsiString& line : SplitLines(settingsText)) {
        // Sections are told as the reader of the sets tells them, after its comment rule.
        AnsiString stripped = line;
        StripComment(stripped);
        const ProfileLine parsed = ParseProfileLine(stripped);
        if (parsed.kind == ProfileLine::Section) {
            try {
                keep = LayoutSetOfSection(parsed.name) != kNoSet;
            } catch (const PlatformError&) {
                // An unreadable set number drops just this section and the scan goes on, whereas
                // ReadSets stops at such a header.
                keep = false;
            }
        }
        // The line goes out as it was read, comment included; the stripped copy serves only to
        // find headers.
        if (keep) out += line + "\r\n";
    }
    return out;
}

bool ReadLayoutSets(const std::vector<AnsiString>& lines, LayoutSetArray& sets) {
    return ReadSets(lines, sets);
}

bool ReadLayoutSetsFromFile(const std::string& settingsPath, LayoutSetArray& sets,
                            std::string* problem) {
    if (problem) problem->clear();
    LineList lines;
    try {
        lines = LoadLineList(settingsPath, TextEncoding::Cp932);
    } catch (const FileReadError& e) {
        if (problem) *problem = e.what();
        return false;
    }
    return ReadSets(lines, sets);
}

AnsiString LayoutSetValue(const vWindow& window) {
    return std::to_string(window.Left) + "," + std::to_string(window.Top) + "," +
           (window.Visible ? "1" : "0");
}

void WriteLayoutSet(ProfileFile& ini, int setIndex, const std::vector<vWindow>& windows) {
    // The inverse of the step in LayoutSetOfSection: index 0 is written to "Set1".
    const AnsiString section = "Set" + std::to_string(setIndex + 1);
    for (const vWindow& window : windows) {
        ini.WriteString(section, window.Name, LayoutSetValue(window));
    }
}

}  // namespace quillon
