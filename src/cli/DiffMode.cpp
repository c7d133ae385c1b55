/*
 * Compares two skins and reports what changed between them, as tab-separated lines, JSON or a
 * Markdown table. RunDiff drives it: it derives one command for each side, composes the old side
 * and then the new, loads both definition files and hands everything to CompareSkins. The
 * resulting SkinDiff feeds the optional PNG of marks and then one of the three printers, which
 * only read it. Messages of the two sides are held in string streams and passed to the error
 * stream with the side named, so the report stream carries nothing but the report. The exit status
 * tells same from changed, and both from failure.
 */
#include "cli/DiffMode.h"

#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "cli/HeadlessModes.h"
#include "definition/Messages.h"
#include "diff/DiffMarks.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileLine.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// "WxH+X+Y", as X geometries are written.
std::string Box(const Rect& r) {
    // Size comes first, then position: a box with Left 10, Top 20, width 30 and height 40 gives
    // "30x40+10+20". The plus signs are fixed, so a negative Left of -5 reads "+-5".
    return std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "+" +
           std::to_string(r.Left) + "+" + std::to_string(r.Top);
}

std::string JsonBox(const Rect& r) {
    // An empty box becomes null, so a reader of the JSON need not recognise a rectangle without
    // area; the text form in Box makes no such distinction.
    if (r.Empty()) return "null";
    return "{\"x\": " + std::to_string(r.Left) + ", \"y\": " + std::to_string(r.Top) +
           ", \"width\": " + std::to_string(r.Width()) +
           ", \"height\": " + std::to_string(r.Height()) + "}";
}

// The caller decides whether the number is known, because the mark for "none" differs: line
// numbers use 0 or less, while parts and pixel counts use a negative value and keep 0 as a real
// one.
std::string JsonNumber(std::int64_t n, bool known) { return known ? std::to_string(n) : "null"; }

std::string JsonLine(int line) { return JsonNumber(line, line > 0); }

// What a definition line declares, as facts of its report line.
std::string Declares(const LineDiff& line) {
    std::string facts = std::string("declares=") + LineKindName(line.Declares);
    if (!line.Window.empty()) facts += " window=" + line.Window;
    // Part 0 is a real part, hence the test against 0 and not for a nonzero value.
    if (line.Part >= 0) facts += " part=" + std::to_string(line.Part);
    if (!line.Picture.empty()) facts += " picture=" + line.Picture;
    return facts;
}

}  // namespace

// Every field of a line is escaped: a tab or line feed in a stranger's window or file name
// must not make a field or a line of its own, nor an escape sequence reach the terminal.
void PrintDiffLines(const SkinDiff& diff, const std::string& oldDefinitionsName,
                    const std::string& newDefinitionsName, std::ostream& out) {
    // The names are escaped once here because FileLine builds the place from them below and its
    // result is written out without further escaping.
    const std::string oldDefinitions = EscapeForTerminal(oldDefinitionsName);
    const std::string newDefinitions = EscapeForTerminal(newDefinitionsName);
    if (diff.ScenePixels > 0) {
        out << "scene\t" << diff.Width << "x" << diff.Height
            << "\tchanged\tpixels=" << diff.ScenePixels << " box=" << Box(diff.SceneBox) << '\n';
    }
    for (const WindowDiff& w : diff.Windows) {
        out << "window\t" << EscapeForTerminal(w.Name) << '\t' << DiffChangeName(w.What)
            << "\tpixels=" << w.Pixels << " box=" << Box(w.Box);
        // The line in the new definitions wins when both sides have one. A window with only an old
        // line is placed in the old file, and one with neither gets no line fact at all.
        if (w.NewLine > 0)
            out << " line=" << FileLine(newDefinitions, w.NewLine);
        else if (w.OldLine > 0)
            out << " line=" << FileLine(oldDefinitions, w.OldLine);
        out << '\n';
    }
    for (const PictureDiff& p : diff.Pictures) {
        // The tab after the change is written even when no fact follows, so a picture row has its
        // fourth field in every case, if need be an empty one.
        out << "picture\t" << EscapeForTerminal(p.File) << '\t' << DiffChangeName(p.What) << '\t';
        if (p.Pixels >= 0) out << "pixels=" << p.Pixels << ' ';
        if (!p.Used) out << "unused ";
        if (p.NewLine > 0)
            out << "line=" << FileLine(newDefinitions, p.NewLine);
        else if (p.OldLine > 0)
            out << "line=" << FileLine(oldDefinitions, p.OldLine);
        out << '\n';
    }
    for (const LineDiff& l : diff.Lines) {
        // A removed line can only be placed in the old definitions. Any other change is placed in
        // the new ones, and a changed line adds its old place as a further fact.
        const bool removed = l.What == DiffChange::Removed;
        out << "line\t"
            << (removed ? FileLine(oldDefinitions, l.OldLine) : FileLine(newDefinitions, l.NewLine))
            << '\t' << DiffChangeName(l.What) << '\t' << EscapeForTerminal(Declares(l));
        if (l.What == DiffChange::Changed) out << " old=" << FileLine(oldDefinitions, l.OldLine);
        out << '\n';
    }
}

void PrintDiffJson(const SkinDiff& diff, const std::string& oldDefinitions,
                   const std::string& newDefinitions, std::ostream& out) {
    // The names go in without terminal escaping: JsonString does the quoting here, and escaping
    // them first would alter the values a program reads back.
    out << "{\"same\": " << (diff.Same() ? "true" : "false")
        << ",\n \"oldDefinitions\": " << JsonString(oldDefinitions)
        << ", \"newDefinitions\": " << JsonString(newDefinitions)
        << ",\n \"scene\": {\"width\": " << diff.Width << ", \"height\": " << diff.Height
        << ", \"pixels\": " << diff.ScenePixels << ", \"box\": " << JsonBox(diff.SceneBox)
        << "},\n \"windows\": [";
    // The separator goes before an element and gains its comma only after the first one. An empty
    // list therefore closes as "[]" and no comma trails the last element. It must be reset before
    // each further list.
    const char* separator = "\n  ";
    for (const WindowDiff& w : diff.Windows) {
        out << separator << "{\"name\": " << JsonString(w.Name)
            << ", \"change\": " << JsonString(DiffChangeName(w.What))
            << ", \"pixels\": " << w.Pixels << ", \"box\": " << JsonBox(w.Box)
            << ", \"oldLine\": " << JsonLine(w.OldLine) << ", \"newLine\": " << JsonLine(w.NewLine)
            << "}";
        separator = ",\n  ";
    }
    out << "],\n \"pictures\": [";
    separator = "\n  ";
    for (const PictureDiff& p : diff.Pictures) {
        out << separator << "{\"file\": " << JsonString(p.File)
            << ", \"change\": " << JsonString(DiffChangeName(p.What))
            << ", \"pixels\": " << JsonNumber(p.Pixels, p.Pixels >= 0)
            << ", \"used\": " << (p.Used ? "true" : "false")
            << ", \"oldLine\": " << JsonLine(p.OldLine) << ", \"newLine\": " << JsonLine(p.NewLine)
            << "}";
        separator = ",\n  ";
    }
    out << "],\n \"lines\": [";
    separator = "\n  ";
    // One side of a definition line, or null where that side has no such line, as with the old
    // side of an added one. The text is held in code page 932 and must become UTF-8 before it is
    // quoted.
    auto side = [](int line, const AnsiString& text) {
        if (line <= 0) return std::string("null");
        return "{\"line\": " + std::to_string(line) +
               ", \"text\": " + JsonString(Cp932ToUtf8(text)) + "}";
    };
    for (const LineDiff& l : diff.Lines) {
        out << separator << "{\"change\": " << JsonString(DiffChangeName(l.What))
            << ", \"declares\": " << JsonString(LineKindName(l.Declares))
            << ", \"window\": " << (l.Window.empty() ? "null" : JsonString(l.Window))
            << ", \"part\": " << JsonNumber(l.Part, l.Part >= 0)
            << ", \"picture\": " << (l.Picture.empty() ? "null" : JsonString(l.Picture))
            << ", \"old\": " << side(l.OldLine, l.OldText)
            << ", \"new\": " << side(l.NewLine, l.NewText) << "}";
        separator = ",\n  ";
    }
    out << "]}\n";
}

namespace {

// Text a Markdown table cell shows as it is: no markup, no HTML, no cell or row of its own.
std::string MarkdownCell(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '\n' || c == '\r') {
            out += ' ';
        } else {
            // A backslash goes before each character Markdown could read as markup, so "a_b|c"
            // becomes "a\_b\|c". An unescaped bar would end the cell and shift the rest of the
            // row.
            if (std::string_view("\\`*_[]|~").find(c) != std::string_view::npos) out += '\\';
            out += c;
        }
    }
    return out;
}

// A table stays short enough to read in a comment.
constexpr std::size_t kMarkdownRows = 40;

}  // namespace

void PrintDiffMarkdown(const SkinDiff& diff, const std::string& oldDefinitionsName,
                       const std::string& newDefinitionsName, const std::string& marks,
                       std::ostream& out) {
    // Without differences there is one sentence and no table, and the picture of marks is not
    // mentioned even if one was written.
    if (diff.Same()) {
        out << "**Quillon:** the skin's scene, pictures and definitions did not change.\n";
        return;
    }
    out << "**Quillon:** " << diff.Windows.size() << " window(s), " << diff.Pictures.size()
        << " picture(s) and " << diff.Lines.size() << " definition line(s) changed";
    if (diff.ScenePixels > 0) {
        out << "; " << diff.ScenePixels << " scene pixels in " << Box(diff.SceneBox);
    }
    out << ".\n\n| What | Name | Change | Line |\n| --- | --- | --- | --- |\n";
    std::size_t rows = 0, left = 0;
    // Only name and line are escaped. The words for what and change are written as they come, so
    // they must not contain table markup.
    const auto row = [&](const char* what, const std::string& name, const char* change,
                         const std::string& line) {
        // The limit is shared by windows, pictures and lines, in that order. With 45 changes 40
        // rows are written and left ends at 5, the definition lines being the first to be cut.
        if (rows >= kMarkdownRows) {
            ++left;
            return;
        }
        ++rows;
        out << "| " << what << " | " << MarkdownCell(name) << " | " << change << " | "
            << MarkdownCell(line) << " |\n";
    };
    const auto place = [&](int newLine, int oldLine) {
        return newLine > 0   ? FileLine(newDefinitionsName, newLine)
               : oldLine > 0 ? FileLine(oldDefinitionsName, oldLine)
                             : std::string();
    };
    for (const WindowDiff& w : diff.Windows) {
        row("window", w.Name, DiffChangeName(w.What), place(w.NewLine, w.OldLine));
    }
    for (const PictureDiff& p : diff.Pictures) {
        row("picture", p.File + (p.Used ? "" : " (unused)"), DiffChangeName(p.What),
            place(p.NewLine, p.OldLine));
    }
    for (const LineDiff& l : diff.Lines) {
        std::string name = LineKindName(l.Declares);
        if (!l.Window.empty()) name += " " + l.Window;
        if (l.Part >= 0) name += " part " + std::to_string(l.Part);
        if (!l.Picture.empty()) name += " " + l.Picture;
        // Passing 0 as the new line makes place fall back to the old definitions, the only file a
        // removed line stands in.
        std::string line = place(l.What == DiffChange::Removed ? 0 : l.NewLine, l.OldLine);
        if (l.What == DiffChange::Changed)
            line += " (was " + FileLine(oldDefinitionsName, l.OldLine) + ")";
        row("line", name, DiffChangeName(l.What), line);
    }
    if (left > 0) out << "\n... and " << left << " more (see `quillon --diff` for all).\n";
    if (!marks.empty()) {
        out << "\nThe changes are marked on the new scene in **"
            << MarkdownCell(LastPathComponent(marks)) << "**.\n";
    }
}

namespace {

// One side of the comparison: its own folder and definitions, every other option shared.
CommandLine SideCommand(const CommandLine& command, bool oldSide) {
    // A side's own definitions replace the shared ones only when given; otherwise the copy keeps
    // Definitions from the command. The mode becomes Render because each side is composed as a
    // single skin.
    CommandLine side = command;
    side.RunMode = CommandLine::Mode::Render;
    side.SkinFolder = oldSide ? command.OldFolder : command.SkinFolder;
    const std::string& own = oldSide ? command.OldDefinitions : command.NewDefinitions;
    if (!own.empty()) side.Definitions = own;
    return side;
}

// What one side says goes to standard error with the side named, so that a reader knows
// which folder failed.
void SayForSide(const std::string& said, const std::string& sideName, std::ostream& err) {
    std::istringstream lines(said);
    const std::string prefix = "quillon: ";
    for (std::string line; std::getline(lines, line);) {
        // The program's prefix is taken off and put back before the side's name, so "quillon: no
        // file" comes out as "quillon: SIDE: no file" and not with the prefix twice.
        if (line.starts_with(prefix)) line.erase(0, prefix.size());
        err << prefix << EscapeForTerminal(sideName) << ": " << line << '\n';
    }
}

std::string SideName(const ComposedSkin& side, MoreText word, const std::string& folder) {
    return Cp932ToUtf8(side.Texts()[word]) + " " + folder;
}

}  // namespace

int RunDiff(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
            std::ostream& out, std::ostream& err) {
    // The commands and streams are declared before the two sides that are constructed from them,
    // so they are destroyed after them. Keep that order.
    const CommandLine oldCommand = SideCommand(command, true);
    const CommandLine newCommand = SideCommand(command, false);
    std::ostringstream oldSaid, newSaid;
    ComposedSkin oldSide(oldCommand, executablePath, text, oldSaid);
    ComposedSkin newSide(newCommand, executablePath, text, newSaid);
    const int oldStatus = oldSide.Compose();
    if (oldStatus == ExitUsage) {
        // A language that cannot be had is no matter of either side.
        err << oldSaid.str();
        return oldStatus;
    }
    // This comes before the status check so that messages of a side that composed successfully are
    // passed on too. A failing old side ends the run here, and the new side is then never
    // composed.
    SayForSide(oldSaid.str(), SideName(oldSide, MoreText::OldSide, command.OldFolder), err);
    if (oldStatus != ExitOk) return oldStatus;
    const int newStatus = newSide.Compose();
    SayForSide(newSaid.str(), SideName(newSide, MoreText::NewSide, command.SkinFolder), err);
    if (newStatus != ExitOk) return newStatus;

    std::vector<AnsiString> oldLines, newLines;
    // The pairs hold pointers, so the copies made by the loop still fill the real vectors. Either
    // file failing to load ends the run before anything is compared.
    for (auto [side, lines] : {std::pair{&oldSide, &oldLines}, std::pair{&newSide, &newLines}}) {
        try {
            *lines = LoadLines(side->Session().Paths().Definitions, TextEncoding::Definition);
        } catch (const FileReadError& e) {
            // The sides' own streams have been passed on: this goes to err itself.
            SayLine(err, Cp932ToUtf8(side->Texts()[MoreText::DefinitionsUnreadable]),
                    side->Session().Paths().Definitions + " (" + e.what() + ")");
            return ExitUnreadable;
        }
    }
    const SkinDiff diff = CompareSkins(oldSide.Session(), oldLines, newSide.Session(), newLines);
    // The picture is written before the report: if it cannot be written, the run fails with
    // nothing on the report stream, and a Markdown report never names a picture that was not
    // saved.
    if (!command.Output.empty()) {
        const Bitmap& before = oldSide.Session().Scene();
        const Bitmap& now = newSide.Session().Scene();
        const Bitmap marks = DiffMarks(before, now, diff);
        std::string why;
        if (!WritePng(command.SideBySide ? SideBySide(before, now, marks) : marks, command.Output,
                      why)) {
            SayLine(err, Cp932ToUtf8(newSide.Texts()[MoreText::PictureUnwritable]),
                    command.Output + " (" + why + ")");
            return ExitUnreadable;
        }
    }
    const std::string oldName = oldSide.Session().DefinitionsName();
    const std::string newName = newSide.Session().DefinitionsName();
    // Json takes precedence over Format, and a Format other than "markdown" falls through to the
    // plain lines.
    if (command.Json) {
        PrintDiffJson(diff, oldName, newName, out);
    } else if (command.Format == "markdown") {
        PrintDiffMarkdown(diff, oldName, newName, command.Output, out);
    } else {
        PrintDiffLines(diff, oldName, newName, out);
    }
    // Differences are a finding and not an error: a caller sees 0 for equal skins and 1 for
    // changed ones, while an unreadable input or unwritable picture gives 2.
    return diff.Same() ? ExitOk : ExitFindings;
}

}  // namespace quillon
