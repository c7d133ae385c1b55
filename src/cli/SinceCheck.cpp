/*
 * Compares two readings of the definitions and turns their differences into check findings.
 * AddDefinitionChanges reads the older file into a second model set on the session's folders;
 * DefinitionChanges then walks the newer pictures, the windows with their parts, and last the
 * pictures the newer model dropped. Pictures are matched by lowered path, windows by name and
 * parts by a text key. A line of 0 in a finding means there is no line to show on that side.
 */
#include "cli/SinceCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "definition/DefinitionReader.h"
#include "definition/SkinModel.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileLine.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "session/FolderCheck.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

struct Declared {
    FileNameSize File;
    std::string Path;  // as the loader reads it
    int Line = 0;
};

// Every declared picture by its path without regard to case, in definition order.
std::vector<std::pair<std::string, Declared>> DeclaredOf(const SkinModel& model) {
    std::vector<std::pair<std::string, Declared>> out;
    const std::vector<DeclaredPath> paths = DeclaredPaths(model);
    // Runs parallel to paths: entry i of both is the same declaration, so the entries skipped
    // below must still count in i.
    const std::vector<int> lines = DeclaredFileLines(model);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].File) continue;
        Declared d{*paths[i].File, PictureFilePath(paths[i].Path), i < lines.size() ? lines[i] : 0};
        out.emplace_back(AsciiLowered(d.Path), std::move(d));
    }
    return out;
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// A part as the scene draws it: its mode, its picture's name and its place.
std::string PartKey(const std::vector<const FileNameSize*>& files, const Data& part) {
    std::string picture = "-";
    if (part.Image >= 0 && static_cast<std::size_t>(part.Image) < files.size()) {
        picture = Cp932ToUtf8(files[static_cast<std::size_t>(part.Image)]->Name);
    }
    return "mode=" + std::to_string(part.Mode) + " picture=" + picture +
           " at=" + std::to_string(part.X) + "," + std::to_string(part.Y);
}

// The order has to be the one Data::Image counts in, with negative folders left out of the count.
// The pointers lead into model, which must outlive the list.
std::vector<const FileNameSize*> FlatFiles(const SkinModel& model) {
    std::vector<const FileNameSize*> files;
    for (const auto& [folder, list] : model.FileLists) {
        if (folder < 0) continue;
        for (const FileNameSize& file : list) files.push_back(&file);
    }
    return files;
}

// Where the two sets the window lines give put a window: "X,Y" in the usual set, and the
// other set's after "/" where it differs; "hidden" for a set that does not show it.
std::string Place(const SkinModel& model, const AnsiString& name) {
    const auto in = [&](int set) -> std::string {
        const auto& places = model.LayoutSets[static_cast<std::size_t>(set)];
        const auto found = places.find(name);
        // A window the set does not list still gets a text, so that appearing in or leaving a set
        // counts as a change of place.
        if (found == places.end()) return "none";
        const WindowDataSet& p = found->second;
        return std::to_string(p.Left) + "," + std::to_string(p.Top) + (p.Visible ? "" : "hidden");
    };
    const std::string usual = in(UsualSet), noodles = in(NoodlesSet);
    return usual == noodles ? usual : usual + "/" + noodles;
}

std::string Box(const SkinModel& model, const vWindow& window) {
    return Size(window.Width, window.Height) + "@" + Place(model, window.Name);
}

Finding Change(std::string facts, int line, int oldLine) {
    Finding f;
    f.Problem = Finding::Kind::DefinitionChange;
    f.Entry = std::move(facts);
    f.Line = line;
    f.OldLine = oldLine;
    return f;
}

// Matches parts one to one by key. A null before makes every part of now an addition, and a null
// now makes every part of before a removal. A part that moves from 10,20 to 12,20 has a new key,
// so it is told as one part added and one removed; a mere change of order among the parts is not
// told.
void CompareParts(const SkinModel& older, const SkinModel& newer, const vWindow* before,
                  const vWindow* now, const AnsiString& name, std::vector<Finding>& found) {
    const std::vector<const FileNameSize*> oldFiles = FlatFiles(older), newFiles = FlatFiles(newer);
    // A multimap, because a window may draw the same part twice: with three equal parts before and
    // two now, one is left over as removed.
    std::multimap<std::string, int> oldParts;  // key -> line
    if (before) {
        for (std::size_t p = 0; p < before->Parts.size(); ++p) {
            const int line = p < before->PartLines.size() ? before->PartLines[p] : 0;
            oldParts.emplace(PartKey(oldFiles, before->Parts[p]), line);
        }
    }
    if (now) {
        for (std::size_t p = 0; p < now->Parts.size(); ++p) {
            const std::string key = PartKey(newFiles, now->Parts[p]);
            if (const auto match = oldParts.find(key); match != oldParts.end()) {
                // Erases by iterator, which takes one entry; erasing by key would use up all the
                // equal parts at once.
                oldParts.erase(match);
                continue;
            }
            Finding f = Change("change=part-added window=" + Cp932ToUtf8(name) + " " + key,
                               p < now->PartLines.size() ? now->PartLines[p] : 0, 0);
            f.Window = name;
            found.push_back(std::move(f));
        }
    }
    std::vector<std::pair<int, std::string>> removed;
    for (const auto& [key, line] : oldParts) removed.emplace_back(line, key);
    // The leftovers come out in the order of their keys; sorting puts them in the order of the
    // older file's lines, with the key deciding between equal lines.
    std::sort(removed.begin(), removed.end());
    for (const auto& [line, key] : removed) {
        Finding f = Change("change=part-removed window=" + Cp932ToUtf8(name) + " " + key, 0, line);
        f.Window = name;
        found.push_back(std::move(f));
    }
}

}  // namespace

std::vector<Finding> DefinitionChanges(const SkinModel& older, const SkinModel& newer) {
    std::vector<Finding> found;
    CaseInsensitiveLookup lookup;
    const auto oldDeclared = DeclaredOf(older), newDeclared = DeclaredOf(newer);
    // Both maps point into the two lists above, which must stay unchanged until the end.
    // try_emplace keeps the first of several declarations of one path.
    std::map<std::string, const Declared*> oldByPath, newByPath;
    for (const auto& [key, d] : oldDeclared) oldByPath.try_emplace(key, &d);
    for (const auto& [key, d] : newDeclared) newByPath.try_emplace(key, &d);
    // Paths already dealt with, shared by the first loop and the last, so that a path is reported
    // at most once.
    std::set<std::string> said;
    for (const auto& [key, d] : newDeclared) {
        if (!said.insert(key).second) continue;
        const auto before = oldByPath.find(key);
        if (before == oldByPath.end()) {
            // A newly declared picture matters only when the skin lacks it.
            if (lookup.IsFile(d.Path)) continue;
            Finding f = Change(
                "change=picture-missing expected=" + Size(d.File.Width, d.File.Height), d.Line, 0);
            f.File = d.File;
            f.Path = d.Path;
            found.push_back(std::move(f));
            continue;
        }
        const FileNameSize& was = before->second->File;
        // Sizes are compared between the two definitions alone; whether the skin has the picture
        // plays no part here.
        if (was.Width == d.File.Width && was.Height == d.File.Height) continue;
        Finding f = Change("change=expected-size old=" + Size(was.Width, was.Height) +
                               " new=" + Size(d.File.Width, d.File.Height),
                           d.Line, before->second->Line);
        f.File = d.File;
        f.Path = d.Path;
        found.push_back(std::move(f));
    }
    std::map<AnsiString, const vWindow*> oldWindows;
    for (const vWindow& w : older.WindowList) oldWindows.try_emplace(w.Name, &w);
    std::set<AnsiString> seen;
    for (const vWindow& w : newer.WindowList) {
        // Of several windows with one name the first counts, as in oldWindows.
        if (!seen.insert(w.Name).second) continue;
        const auto before = oldWindows.find(w.Name);
        const vWindow* was = before == oldWindows.end() ? nullptr : before->second;
        // A window without an older counterpart gets no finding of its own; its parts are reported
        // as added by CompareParts.
        if (was && (was->Width != w.Width || was->Height != w.Height ||
                    Place(older, w.Name) != Place(newer, w.Name))) {
            Finding f = Change("change=window window=" + Cp932ToUtf8(w.Name) +
                                   " old=" + Box(older, *was) + " new=" + Box(newer, w),
                               w.Line, was->Line);
            f.Window = w.Name;
            found.push_back(std::move(f));
        }
        CompareParts(older, newer, was, &w, w.Name, found);
    }
    for (const vWindow& w : older.WindowList) {
        // seen already holds every name in the newer model, so the insert succeeds just for
        // windows that are gone, once each.
        if (seen.insert(w.Name).second) CompareParts(older, newer, &w, nullptr, w.Name, found);
    }
    for (const auto& [key, d] : oldDeclared) {
        // A dropped picture is worth telling only while the skin still has its file.
        if (newByPath.contains(key) || !said.insert(key).second || !lookup.IsFile(d.Path)) continue;
        Finding f = Change("change=picture-unread", 0, d.Line);
        f.File = d.File;
        f.Path = lookup.Resolve(d.Path);
        found.push_back(std::move(f));
    }
    return found;
}

bool AddDefinitionChanges(const std::string& olderPath, const SkinSession& session,
                          const CheckConfig& config, CheckResult& result, std::ostream& err) {
    SkinModel older;
    const SkinModel& newer = session.Model();
    // Picture paths are matched as whole texts, so both models need the same folders; otherwise
    // the same picture would differ by its folder alone.
    older.SkinDir = newer.SkinDir;
    older.SkinBasicDir = newer.SkinBasicDir;
    older.ExeDir = newer.ExeDir;
    std::vector<ShowMenuEntry> menu;
    DefinitionReadResult read;
    try {
        read = ReadDefinitionLines(LoadLineList(olderPath, TextEncoding::Definition), older, menu);
    } catch (const FileReadError& e) {
        err << "quillon: the older definitions (--since) cannot be read: "
            << EscapeForTerminal(e.what()) << '\n';
        return false;
    }
    if (read.Result == DefinitionReadResult::Outcome::LineError) {
        err << "quillon: the older definitions (--since) have a broken line: "
            << EscapeForTerminal(FileLine(olderPath, read.LineIndex + 1)) << '\n';
        return false;
    }
    const Severity level = config.Of(Finding::Kind::DefinitionChange);
    // Tested after the reading, so an older file that cannot be read fails the call even with this
    // kind of finding switched off.
    if (level == Severity::Off) return true;
    const std::string newerFile = FromWorkingFolder(session.Paths().Definitions);
    const std::string olderFile = FromWorkingFolder(olderPath);
    for (Finding& change : DefinitionChanges(older, newer)) {
        CheckedFinding c;
        c.Level = level;
        if (!change.Path.empty()) {
            const std::string skin = newer.SkinDir;
            // InSkin stays empty for windows, parts and pictures outside the skin's folder, and
            // the ignore rules below are then not asked. With SkinDir "/s/a/", "/s/a/x/y.bmp"
            // becomes "x/y.bmp".
            if (change.Path.starts_with(skin)) c.InSkin = change.Path.substr(skin.size());
            c.File = FromWorkingFolder(change.Path);
        }
        if (!c.InSkin.empty() && config.Ignores(c.InSkin)) continue;
        if (change.Line > 0) {
            c.LineFile = newerFile;
            c.LineNumber = change.Line;
        }
        if (change.OldLine > 0) {
            c.OldLineFile = olderFile;
            c.OldLineNumber = change.OldLine;
        }
        // Moved last, since the steps above still read the change's path and lines.
        c.What = std::move(change);
        result.Findings.push_back(std::move(c));
    }
    return true;
}

}  // namespace quillon
