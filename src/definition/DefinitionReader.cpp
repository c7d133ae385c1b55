/*
 * Turns the lines of a definition into the skin model and the list of menu items, in one pass with
 * no look-ahead. The first character of a line picks its kind, and lines without a marker are read
 * by the section that the last folder or part section line opened. Names become indexes as they
 * are declared, so files and windows must come before the lines that use them. Errors inside the
 * reader are thrown and become a result carrying the line. The budget check and the bitmap making
 * work on the filled window list afterwards.
 */
#include "definition/DefinitionReader.h"

#include <filesystem>
#include <map>
#include <string>

#include "definition/LineHelpers.h"
#include "definition/Messages.h"
#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"
#include "platform/TextEscape.h"

namespace quillon {

namespace {

// Thrown inside the reader for a line that cannot be read.
struct LineError {};

// Keeps empty fields, so the count tells how many commas there were: "320,200" gives two fields,
// "1,,2" three and an empty text one. The views point into text, which must outlive them.
std::vector<std::string_view> SplitAll(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

// Colour written 0xRRGGBB, stored as a colour value 0x00BBGGRR.
int SwapOuterBytes(int rgb) {
    // Unsigned, so that the shifts carry no sign. 0xFF8000 becomes 0x0080FF, and a byte above the
    // lowest three is dropped.
    const auto v = static_cast<std::uint32_t>(rgb);
    return static_cast<int>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

class Reader {
public:
    Reader(SkinModel& model, std::vector<ShowMenuEntry>& menu) : model_(model), menu_(menu) {
        // The reserved words share the map with the file names, so one lookup serves both.
        fileIndex_ = {{"NONFILE", NONFILE},
                      {"BUFFEREXPORT", BUFFEREXPORT},
                      {"STRING", STRING},
                      {"STRING2", STRING2}};
    }

    void ReadLine(AnsiString line, int number) {
        line_ = number;
        // This trims as well, so a marker may be indented, and a line holding only a comment
        // counts as empty.
        StripComment(line);
        if (line.empty()) return;
        switch (line[0]) {
            case '-':
                section_ = Section::Folder;
                model_.FolderList.push_back(line.substr(1));
                model_.FolderLines.push_back(line_);
                ++folder_;
                return;
            case '.':
                return ReadDotLine(line);
            case '*':
                return ReadPartSectionLine(line);
            case '@':
                return ReadColorChipLine(line);
            default:
                break;
        }
        // Menu and colour chip lines leave the section as it is, so they may stand between file or
        // part lines. An unmarked line before the first section is passed over without an error.
        if (section_ == Section::Folder)
            ReadFileLine(line);
        else if (section_ == Section::Parts)
            ReadPartLine(line);
    }

private:
    enum class Section { None, Folder, Parts };

    int LookUpFile(std::string_view name) const {
        auto it = fileIndex_.find(AnsiString(name));
        if (it == fileIndex_.end()) throw LineError{};
        return it->second;
    }

    // A waiting column break goes to the next item, be it a window or a separator, and is then
    // used up. Of two breaks in a row the later one wins, and a break after the last item has no
    // effect.
    void AddMenuEntry(ShowMenuEntry entry) {
        entry.ItemBreak = pendingBreak_;
        pendingBreak_ = ShowMenuEntry::Break::None;
        menu_.push_back(std::move(entry));
    }

    // The three fixed forms are compared first, as written; what is left must be a window line,
    // name=width,height with optionally left,top,flags.
    void ReadDotLine(AnsiString& line) {
        if (line == ".-----") {
            AddMenuEntry({ShowMenuEntry::Kind::Separator, {}, "-", false, 0});
            return;
        }
        if (line == ".>>>>>") {
            pendingBreak_ = ShowMenuEntry::Break::Column;
            return;
        }
        if (line == ".|||||") {
            pendingBreak_ = ShowMenuEntry::Break::ColumnWithBar;
            return;
        }
        line.erase(0, 1);
        RemoveBlanks(line);
        const std::size_t equals = line.find('=');
        const std::size_t comma = line.find(',');
        // The first comma must follow the equals sign, so a name cannot hold a comma and at least
        // two numbers are present.
        if (equals == AnsiString::npos || comma == AnsiString::npos || equals > comma) {
            throw LineError{};
        }
        const AnsiString name = line.substr(0, equals);
        const std::vector<std::string_view> numbers =
            SplitAll(std::string_view(line).substr(equals + 1));
        if (numbers.size() != 2 && numbers.size() != 5) throw LineError{};
        // The short form leaves left, top and flags at 0, so its window starts unchecked at the
        // origin.
        int values[5] = {0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < numbers.size(); ++i) values[i] = StrToInt(numbers[i]);
        const int width = values[0], height = values[1], left = values[2], top = values[3];
        const int flags = values[4];
        // A window's bitmap is made from its size: refuse sizes no screen could show.
        if (width < 0 || height < 0 || width > MaxWindowSide || height > MaxWindowSide) {
            throw LineError{};
        }
        // Bit 0 of flags goes to the usual set and the menu's check mark, bit 1 to the noodles
        // set. With "Main=320,200,10,20,1" both sets get the position 10,20, but only the usual
        // one gets true. Every number has been converted by now, so a broken line stores nothing.
        model_.LayoutSets[UsualSet][name] = {left, top, (flags & 1) != 0};
        model_.LayoutSets[NoodlesSet][name] = {left, top, (flags & 2) != 0};
        AddMenuEntry({ShowMenuEntry::Kind::Window, {}, name, (flags & 1) != 0, windowCounter_});
        vWindow window;
        window.Name = name;
        window.Width = width;
        window.Height = height;
        window.Line = line_;
        window.ShortLine = numbers.size() == 2;
        model_.WindowList.push_back(std::move(window));
        // The counter goes up once for each window added, so it equals the position in WindowList
        // and the Tag given above. If a name is declared twice, later part sections reach the
        // later window.
        windowIndex_[name] = windowCounter_++;
    }

    // Parts can only be given to a window already declared. Only the ends are trimmed here, while
    // a window line loses its inner blanks too, so the name has to be written without them. Naming
    // a window again adds further parts to it.
    void ReadPartSectionLine(AnsiString& line) {
        line.erase(0, 1);
        Trim(line);
        auto it = windowIndex_.find(line);
        if (line.empty() || it == windowIndex_.end()) throw LineError{};
        window_ = it->second;
        section_ = Section::Parts;
    }

    void ReadColorChipLine(AnsiString& line) {
        line.erase(0, 1);
        Trim(line);
        model_.ColorChipIndex = LookUpFile(line);
    }

    // A line without a comma or without a name is skipped, not reported, and takes no file index.
    void ReadFileLine(const AnsiString& line) {
        const std::size_t comma = line.find(',');
        if (comma == AnsiString::npos) return;
        AnsiString name = line.substr(0, comma);
        TrimRight(name);
        if (name.empty()) return;
        AnsiString rest = line.substr(comma + 1);
        TrimRight(rest);
        int width = 0;
        int height = 0;
        const std::size_t second = rest.find(',');
        // A single number is the height and leaves the width 0: "a.bmp,4" gives 0 and 4,
        // "a.bmp,4,2" gives 4 and 2. Whatever follows a third comma is ignored.
        if (second == AnsiString::npos) {
            height = EvalExpression(rest);
        } else {
            width = EvalExpression(std::string_view(rest).substr(0, second));
            std::string_view tail = std::string_view(rest).substr(second + 1);
            height = EvalExpression(tail.substr(0, tail.find(',')));
        }
        model_.FileLists[folder_].push_back({name, width, height});
        model_.FileLines[folder_].push_back(line_);
        // File indexes run on across folders: with two files in the first folder, the first file
        // of the second gets 2. A repeated name leads to its latest entry.
        fileIndex_[name] = fileCounter_++;
    }

    // TakeField returns a field only when a comma follows it, so the last value needs a trailing
    // comma: a picture line ending in ",30,40" gets Right 30 and Bottom 0. The views point into
    // line, which must not change once the splitting has begun.
    void ReadPartLine(AnsiString line) {
        RemoveBlanks(line);
        std::string_view fields = line;
        const std::string_view first = TakeField(fields);
        Data part;
        part.Image = LookUpFile(first);
        part.X = EvalExpression(TakeField(fields));
        part.Y = EvalExpression(TakeField(fields));
        // The fourth field is the mode of a picture part but the Right value of a text part, so
        // its use waits for the first field.
        const int fourth = EvalExpression(TakeField(fields));
        if (first == "STRING" || first == "STRING2") {
            StrFontData style;
            style.FontName = AnsiString(TakeField(fields));
            style.Text = AnsiString(TakeField(fields));
            if (first == "STRING") {
                style.Color = SwapOuterBytes(StrToInt(TakeField(fields)));
                part.Mode = static_cast<int>(PartMode::Text);
            } else {
                style.ChipX = StrToInt(TakeField(fields));
                style.ChipY = StrToInt(TakeField(fields));
                part.Mode = static_cast<int>(PartMode::ChipText);
            }
            // Text parts have neither hover nor pressed picture.
            part.Param1 = NONFILE;
            part.Param2 = NONFILE;
            part.Right = fourth;
            // For a text part Bottom is the index of its style in StrFonts, taken before the style
            // is added: the first text part gets 0.
            part.Bottom = static_cast<int>(model_.StrFonts.size());
            model_.StrFonts.push_back(std::move(style));
        } else {
            part.Mode = fourth;
            const std::string_view fifth = TakeField(fields);
            // The fifth field may be a number or a file name. Computing comes first, so a name
            // that reads as a number is taken as one, and an empty field gives 0 without any
            // lookup.
            try {
                part.Param1 = EvalExpression(fifth);
            } catch (const PlatformError&) {
                part.Param1 = LookUpFile(fifth);
            }
            const std::string_view sixth = TakeField(fields);
            // Unlike the fifth, an empty sixth field breaks the line unless the mode is ChipPixel,
            // because no file is stored under an empty name.
            part.Param2 =
                IsMode(part.Mode, PartMode::ChipPixel) ? EvalExpression(sixth) : LookUpFile(sixth);
            part.Right = EvalExpression(TakeField(fields));
            part.Bottom = EvalExpression(TakeField(fields));
        }
        // The owner is kept as an index because WindowList may grow between part lines, which
        // could move its elements. Parts and PartLines grow together, so one index serves both.
        vWindow& owner = model_.WindowList[static_cast<std::size_t>(window_)];
        owner.Parts.push_back(part);
        owner.PartLines.push_back(line_);
    }

    SkinModel& model_;
    std::vector<ShowMenuEntry>& menu_;
    Section section_ = Section::None;
    int folder_ = -1;
    int window_ = -1;
    int line_ = 0;  // the number of the line being read, from 1
    int fileCounter_ = 0;
    int windowCounter_ = 0;
    ShowMenuEntry::Break pendingBreak_ = ShowMenuEntry::Break::None;
    std::map<AnsiString, int> fileIndex_;
    std::map<AnsiString, int> windowIndex_;
};

}  // namespace

namespace {

template <typename Lines>
DefinitionReadResult ReadLines(const Lines& lines, SkinModel& model,
                               std::vector<ShowMenuEntry>& menu) {
    menu.clear();
    model.WindowList.clear();
    model.StrFonts.clear();
    model.FolderList.clear();
    model.FileLists.clear();
    model.FolderLines.clear();
    model.FileLines.clear();
    model.ColorChipIndex = -1;
    Reader reader(model, menu);
    // An earlier line may already have set the colour chip, so it is reset here to keep the
    // promise that a failed reading leaves -1.
    const auto broken = [&](int index, std::string_view line) {
        model.ColorChipIndex = -1;
        DefinitionReadResult result;
        result.Result = DefinitionReadResult::Outcome::LineError;
        result.LineIndex = index;
        result.RawLine = AnsiString(line);
        return result;
    };
    int n = 0;
    for (const auto& line : lines) {
        try {
            reader.ReadLine(AnsiString(line), n + 1);
        } catch (const LineError&) {
            return broken(n, line);
        } catch (const PlatformError&) {
            // A conversion or arithmetic error makes the line a broken line.
            return broken(n, line);
        }
        ++n;
    }
    DefinitionReadResult result;
    // Input without any lines ends here too.
    if (model.ColorChipIndex == -1) result.Result = DefinitionReadResult::Outcome::NoColorChip;
    return result;
}

}  // namespace

DefinitionReadResult ReadDefinitionLines(const std::vector<AnsiString>& lines, SkinModel& model,
                                         std::vector<ShowMenuEntry>& menu) {
    return ReadLines(lines, model, menu);
}

DefinitionReadResult ReadDefinitionLines(const LineList& lines, SkinModel& model,
                                         std::vector<ShowMenuEntry>& menu) {
    return ReadLines(lines, model, menu);
}

std::optional<AnsiString> ReadDefinitionsCaption(const std::string& path) {
    std::error_code ec;
    // With ec given, a failed check does not throw but counts as no file.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const LineList lines = LoadLineList(path, TextEncoding::Definition);
    const AnsiString first = lines.empty() ? AnsiString() : AnsiString(*lines.begin());
    // The first two bytes are dropped whatever they are: "//Clock" gives "Clock", and a line of
    // two bytes or fewer gives an empty caption.
    return first.size() > 2 ? first.substr(2) : AnsiString();
}

// Meant for failed results only: whatever is neither of the first two outcomes is worded as a line
// error. LineIndex counts from 0 and the message from 1.
AnsiString DefinitionErrorMessage(const DefinitionReadResult& result, const Messages& messages) {
    if (result.Result == DefinitionReadResult::Outcome::NoColorChip) {
        return messages[Message::DefinitionsError] + "\n" + messages[Message::NoColorChip];
    }
    if (result.Result == DefinitionReadResult::Outcome::WindowsTooLarge) {
        return messages[Message::DefinitionsError] + "\n" + std::to_string(result.LineIndex + 1) +
               messages[Message::LineSuffix] + "\n" + messages[MoreText::WindowsTooLarge] + " (" +
               QuotedCp932Line(result.WindowName) + " " + std::to_string(result.Width) + "x" +
               std::to_string(result.Height) + ", " + std::to_string(result.Pixels) + " > " +
               std::to_string(result.Budget) + ")";
    }
    // The line comes from whoever wrote the file: a long one would flood the message.
    return messages[Message::DefinitionsError] + "\n" + std::to_string(result.LineIndex + 1) +
           messages[Message::LineSuffix] + "\n" + QuotedCp932Line(result.RawLine);
}

std::uint64_t WindowPixels(const SkinModel& model) {
    std::uint64_t pixels = 0;
    for (const vWindow& window : model.WindowList) {
        // Both sides are widened first, as the sum can pass 32 bits: sixteen windows of 16384 x
        // 16384 make 2^32 pixels.
        pixels +=
            static_cast<std::uint64_t>(window.Width) * static_cast<std::uint64_t>(window.Height);
    }
    return pixels;
}

DefinitionReadResult CheckWindowBudget(const SkinModel& model, std::uint64_t budget) {
    std::uint64_t pixels = 0;
    for (const vWindow& window : model.WindowList) {
        pixels +=
            static_cast<std::uint64_t>(window.Width) * static_cast<std::uint64_t>(window.Height);
        // A total equal to the budget still passes. With a budget of 100000, windows of 200x200
        // and 300x250 give 40000, then 115000, so the second is reported with Pixels 115000; later
        // windows are not counted.
        if (pixels <= budget) continue;
        DefinitionReadResult result;
        result.Result = DefinitionReadResult::Outcome::WindowsTooLarge;
        result.LineIndex = window.Line - 1;
        result.WindowName = window.Name;
        result.Width = window.Width;
        result.Height = window.Height;
        result.Pixels = pixels;
        result.Budget = budget;
        return result;
    }
    return {};
}

// Bitmaps are added in the order of WindowList, so a window's index finds its bitmap as well. Both
// lists are cleared first, which allows a repeated call after a new reading.
void CreateWindowBitmaps(SkinModel& model) {
    model.WindowBitmaps.clear();
    model.WindowOrder.clear();
    for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
        const vWindow& window = model.WindowList[w];
        // The fill and the transparent colour are the same, so whatever is never painted stays
        // see-through.
        auto bitmap =
            std::make_unique<Bitmap>(window.Width, window.Height, ColorToPixel(clFuchsia));
        bitmap->Transparent = true;
        bitmap->TransparentColor = clFuchsia;
        model.WindowBitmaps.push_back(std::move(bitmap));
        model.WindowOrder.push_back(static_cast<unsigned>(w));
    }
}

}  // namespace quillon
