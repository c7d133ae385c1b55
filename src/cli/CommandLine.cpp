/*
 * Turns the program's arguments into a CommandLine and builds the help from the same two tables.
 * The rows of kModes and kOptions hold spelling, value names, help and a Take function, so parser
 * and help both follow a changed row. ParseCommandLine lets the rows fill the command while it
 * walks the arguments, and only afterwards checks what depends on the whole line, since options
 * may stand before their mode. Wrong usage is thrown as UsageError. MakeSynopsis and MakeUsage
 * write the help texts, with Wrapped breaking the lines.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <set>

#include "platform/StrToInt.h"

namespace quillon {

namespace {

using Mode = CommandLine::Mode;

// Sets of modes, one bit each. They say which modes an option goes with, so a mode added here
// takes on each option listed with the set.
constexpr ModeSet kComposing =
    ModeBit(Mode::Render) | ModeBit(Mode::Inspect) | ModeBit(Mode::Diff) | ModeBit(Mode::Web);
constexpr ModeSet kHeadless =
    kComposing | ModeBit(Mode::Check) | ModeBit(Mode::Sheet) | ModeBit(Mode::Pack);

// A digit gives the index from 0: "1" is 0 and "9" is 8. "0" and numbers of two digits are
// refused.
int ParseSet(const std::string& text) {
    if (text == "usual") return UsualSet;
    if (text == "noodles") return NoodlesSet;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return text[0] - '1';
    throw UsageError{"--set takes usual, noodles or 1 to 9, not \"" + text + "\""};
}

// Split at the first "x": "848x564" gives 848 and 564. A missing "x" and a side that is no number
// both become -1, so the one range test refuses them too, and the command changes only after it.
void ParseSize(const std::string& text, CommandLine& command) {
    const std::size_t x = text.find('x');
    const int width = x == std::string::npos ? -1 : StrToIntDef(text.substr(0, x), -1);
    const int height = x == std::string::npos ? -1 : StrToIntDef(text.substr(x + 1), -1);
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        throw UsageError{"--size takes WIDTHxHEIGHT of 1 to 16384 pixels, not \"" + text + "\""};
    }
    command.Width = width;
    command.Height = height;
}

// As in ParseSize, -1 stands for what is no number; here 0 is a good value. The scene's size may
// still follow on the line, so no upper bound is tested here.
void ParsePoint(const std::string& text, CommandLine& command) {
    const std::size_t comma = text.find(',');
    const int x = comma == std::string::npos ? -1 : StrToIntDef(text.substr(0, comma), -1);
    const int y = comma == std::string::npos ? -1 : StrToIntDef(text.substr(comma + 1), -1);
    if (x < 0 || y < 0) {
        throw UsageError{"--inspect takes a scene pixel X,Y of two numbers from 0, not \"" + text +
                         "\""};
    }
    command.InspectX = x;
    command.InspectY = y;
}

// An http or https address of a folder, which the page's tags and snippet quote as they
// stand: nothing in it may end a quoted attribute, and it ends in "/".
std::string BaseUrl(const std::string& text) {
    const bool web = text.starts_with("https://") || text.starts_with("http://");
    // Without "//" this is npos + 2, which wraps to 1; web is false then and the address is
    // refused anyway.
    const std::size_t host = text.find("//") + 2;
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        // The cast keeps bytes from 0x80 up from being negative and so counting as blanks; they
        // pass.
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F ||
               std::string_view("\"'<>`\\?#").find(c) != std::string_view::npos;
    });
    if (!web || !plain || host >= text.size() || text[host] == '/') {
        throw UsageError{
            "--base-url takes an http:// or https:// address without ?, #, blanks or "
            "quotes, not \"" +
            text + "\""};
    }
    // A closing slash is added where there is none, so names can be put right behind it.
    return text.ends_with('/') ? text : text + "/";
}

using Operands = std::vector<std::string>;

// The Take functions of modes read operands without a test: ParseCommandLine passes exactly as
// many as the Operands text of the row has words.
void TakeFolder(CommandLine& c, const Operands& o) { c.SkinFolder = o[0]; }
// Only the argument right after the mode comes here; further ones are gathered as positional
// arguments and added behind it.
void TakeSkins(CommandLine& c, const Operands& o) { c.Skins.push_back(o[0]); }

// Counted from 1: "3/8" is the third of eight. Numbers that cannot be read become -1 and fail the
// same test.
void ParseShard(const std::string& text, CommandLine& command) {
    const std::size_t slash = text.find('/');
    const int k = slash == std::string::npos ? -1 : StrToIntDef(text.substr(0, slash), -1);
    const int n = slash == std::string::npos ? -1 : StrToIntDef(text.substr(slash + 1), -1);
    if (n < 1 || n > 100000 || k < 1 || k > n) {
        throw UsageError{"--shard takes K/N with 1 <= K <= N <= 100000, not \"" + text + "\""};
    }
    command.Shard = k;
    command.Shards = n;
}
void TakeNothing(CommandLine&, const Operands&) {}

// In the order --help describes them.
const ModeRow kModes[] = {
    {Mode::Window, "", "", "[SKIN_FOLDER]", "", false,
     "Without options, opens the previewer window, on SKIN_FOLDER when given; while Options > "
     "Follow changes is on, the window shows each saved change of the skin's files at once. "
     "Wherever a skin folder is taken, a skin archive (ZIP, LZH, 7z, RAR) or ARCHIVE::FOLDER "
     "is taken too.",
     TakeNothing},
    {Mode::Render, "--render", "", "SKIN_FOLDER", "", true,
     "composes the skin's scene as the window shows it and writes it as PNG; the picture "
     "depends only on the arguments, the skin and, for --set 1..9, the layout sets of the "
     "settings file",
     TakeFolder},
    {Mode::Inspect, "--inspect", "", "SKIN_FOLDER X,Y", "", false,
     "composes the scene as --render does and prints where pixel X,Y came from: window, part "
     "and its definition line, picture file and the pixel's place in it, colour (--json: a "
     "JSON object)",
     [](CommandLine& c, const Operands& o) {
         c.SkinFolder = o[0];
         ParsePoint(o[1], c);
     }},
    {Mode::Check, "--check", "", "SKIN_FOLDER", "", false,
     "checks the skin's files and prints one line per finding: unreadable, damaged, depth, "
     "size, stray, unused, clipped, short-line, and the files not to hand out: design-source, "
     "system-file, hidden-file, backup-file; each with its definition line (--json: a JSON "
     "array)",
     TakeFolder},
    {Mode::Sheet, "--sheet", "", "SKIN_FOLDER", "", true,
     "draws every button of the skin normal, under the pointer and pressed, as its window "
     "shows it, under headings of the states, labelled with its window, definition line and "
     "picture, and writes the sheet as PNG (-o); 1 when the skin has no button",
     TakeFolder},
    {Mode::Diff, "--diff", "", "OLD_FOLDER NEW_FOLDER", "", false,
     "composes both skins as --render does and prints what changed: the windows whose scene "
     "pixels changed, the pictures that changed, appeared or disappeared, and the definition "
     "lines that changed, each with its window and part (--json: a JSON object); 1 when "
     "anything differs; -o writes the new scene with the changes marked",
     [](CommandLine& c, const Operands& o) {
         // The new side goes where the modes with one skin keep theirs.
         c.OldFolder = o[0];
         c.SkinFolder = o[1];
     }},
    {Mode::Web, "--web", "", "SKIN_FOLDER", "FOLDER", true,
     "writes the browser page with the skin into FOLDER (-o), opening in the state the "
     "options of --render give; it works from file://",
     TakeFolder},
    {Mode::Pack, "--pack", "", "SKIN_FOLDER", "FILE.zip", true,
     "checks the skin as --check does and writes the ZIP archive to hand it out (-o): exactly "
     "the files the skin reads, under one folder named after the skin folder, the same bytes "
     "for the same files (every member has one time: SOURCE_DATE_EPOCH, else the newest "
     "file's); with findings it lists them and writes nothing (1), unless --force",
     TakeFolder},
    {Mode::Gallery, "--gallery", "", "SKINS...", "SITE", true,
     "makes a static site of many skins (-o): each skin folder or archive given, or each one "
     "inside a folder given that is no skin itself, gets its page, a thumbnail, a card and its "
     "findings under skin/HASH/, HASH naming what the skin reads; index.html finds them by "
     "name and facets, index.json lists them. A second run into the same site redoes only the "
     "skins that changed; a skin that fails is listed as failed (1)",
     TakeSkins},
    {Mode::GalleryMerge, "--gallery-merge", "", "PARTS...", "SITE", true,
     "joins the sites that --gallery --shard built into one site (-o)", TakeSkins},
    {Mode::Help, "--help", "-h", "", "", false, "prints this text", TakeNothing},
    {Mode::Version, "--version", "", "", "", false, "prints the program's version", TakeNothing},
};

// A row's fields: option, alias, name of the value, modes, the option it needs, help, and Take. An
// empty value name makes it a flag that takes no argument. The order counts, as the synopsis and
// the help list options in it.
const OptionRow kOptions[] = {
    {"-o", "--output", "FILE.png",
     ModeBit(Mode::Render) | ModeBit(Mode::Sheet) | ModeBit(Mode::Diff) | ModeBit(Mode::Web) |
         ModeBit(Mode::Pack) | ModeBit(Mode::Gallery) | ModeBit(Mode::GalleryMerge),
     "",
     "the picture to write, replaced only by a complete picture; with --web, the page's "
     "folder; with --pack, the archive; with --gallery and --gallery-merge, the site",
     [](CommandLine& c, const std::string& v) { c.Output = v; }},
    {"--set", "", "usual|noodles|1..9", kComposing, "",
     "the layout set: usual (default), noodles, or a saved set 1 to 9",
     [](CommandLine& c, const std::string& v) { c.Set = ParseSet(v); }},
    {"--mascot", "", "", kComposing, "", "draws the mascot and the text parts",
     [](CommandLine& c, const std::string&) { c.Mascot = true; }},
    {"--no-mascot", "", "", kComposing, "", "leaves the mascot and the text parts out (default)",
     [](CommandLine& c, const std::string&) { c.Mascot = false; }},
    {"--backdrop", "", "FILE.jpg", kComposing, "", "a JPEG picture tiled behind the windows",
     [](CommandLine& c, const std::string& v) { c.Backdrop = v; }},
    {"--size", "", "WIDTHxHEIGHT", kComposing, "", "the scene's size in pixels (default 848x564)",
     [](CommandLine& c, const std::string& v) { ParseSize(v, c); }},
    {"--definitions", "", "FILE", kHeadless | ModeBit(Mode::Gallery), "",
     "another definition file than setting.txt beside the program",
     [](CommandLine& c, const std::string& v) { c.Definitions = v; }},
    {"--settings", "", "FILE", kComposing | ModeBit(Mode::Sheet), "",
     "the settings file to take saved layout sets from",
     [](CommandLine& c, const std::string& v) { c.Settings = v; }},
    {"--language", "", "NAME", kHeadless | ModeBit(Mode::Gallery), "",
     "the language of messages: a section of language.txt (default English)",
     [](CommandLine& c, const std::string& v) { c.Language = v; }},
    {"--json", "", "", ModeBit(Mode::Check) | ModeBit(Mode::Inspect) | ModeBit(Mode::Diff), "",
     "prints JSON instead of lines", [](CommandLine& c, const std::string&) { c.Json = true; }},
    {"--columns", "", "N", ModeBit(Mode::Sheet), "", "buttons a row of the sheet (default 1)",
     [](CommandLine& c, const std::string& v) {
         // What is no number becomes 0 and falls out of the range with the rest.
         c.Columns = StrToIntDef(v, 0);
         if (c.Columns < 1 || c.Columns > 1000) {
             throw UsageError{"--columns takes 1 to 1000, not \"" + v + "\""};
         }
     }},
    {"--old-definitions", "", "FILE", ModeBit(Mode::Diff), "",
     "the definition file of the old side (default: --definitions)",
     [](CommandLine& c, const std::string& v) { c.OldDefinitions = v; }},
    {"--new-definitions", "", "FILE", ModeBit(Mode::Diff), "",
     "the definition file of the new side (default: --definitions)",
     [](CommandLine& c, const std::string& v) { c.NewDefinitions = v; }},
    {"--side-by-side", "", "", ModeBit(Mode::Diff), "-o",
     "old scene, new scene and marks next to each other",
     [](CommandLine& c, const std::string&) { c.SideBySide = true; }},
    {"--name", "", "NAME", ModeBit(Mode::Pack) | ModeBit(Mode::Web), "",
     "the archive's folder, or the skin's name on the page and its card (default: the skin "
     "folder's or archive's name)",
     [](CommandLine& c, const std::string& v) { c.PackName = v; }},
    {"--base-url", "", "URL", ModeBit(Mode::Web) | ModeBit(Mode::Gallery), "",
     "where the page's folder will be served, for the card's absolute address and the embed "
     "snippet; with --gallery, where the site will be served",
     [](CommandLine& c, const std::string& v) { c.BaseUrl = BaseUrl(v); }},
    {"--add", "", "FILE", ModeBit(Mode::Pack), "",
     "a file put into the archive's folder beside the skin's, as a readme or a preview "
     "picture; may be given again",
     [](CommandLine& c, const std::string& v) { c.Added.push_back(v); }},
    {"--force", "", "", ModeBit(Mode::Pack), "", "packs the skin despite its findings",
     [](CommandLine& c, const std::string&) { c.Force = true; }},
    {"--format", "", "FORMAT", ModeBit(Mode::Check) | ModeBit(Mode::Diff), "",
     "the report's form: for --check text (default), json, github (workflow commands), junit "
     "or sarif (SARIF 2.1.0); for --diff text (default), json or markdown (a pull request's "
     "summary)",
     [](CommandLine& c, const std::string& v) { c.Format = v; }},
    {"--check-config", "", "FILE", ModeBit(Mode::Check), "",
     "the check's configuration: severities of kinds and paths to ignore (default: "
     "quillon-check.ini in the skin folder, when there is one)",
     [](CommandLine& c, const std::string& v) { c.CheckConfig = v; }},
    {"--fail-level", "", "error|warning", ModeBit(Mode::Check), "",
     "the least severity of a finding that makes the status 1 (default error)",
     [](CommandLine& c, const std::string& v) {
         if (v != "error" && v != "warning") {
             throw UsageError{"--fail-level takes error or warning, not \"" + v + "\""};
         }
         c.FailOnWarning = v == "warning";
     }},
    {"--since", "", "OLD_DEFINITIONS", ModeBit(Mode::Check), "",
     "reports what changed for this skin from the older definition file to --definitions: "
     "pictures to add, pictures no longer read, expected sizes, windows' sizes and places, "
     "parts added or removed, each with both lines",
     [](CommandLine& c, const std::string& v) { c.Since = v; }},
    {"--jobs", "-j", "N", ModeBit(Mode::Gallery), "",
     "the skins made at once (default: one a processor)",
     [](CommandLine& c, const std::string& v) {
         c.Jobs = StrToIntDef(v, 0);
         if (c.Jobs < 1 || c.Jobs > 256)
             throw UsageError{"--jobs takes 1 to 256, not \"" + v + "\""};
     }},
    {"--shard", "", "K/N", ModeBit(Mode::Gallery), "",
     "builds only the skins whose HASH falls in shard K of N, for --gallery-merge to join",
     [](CommandLine& c, const std::string& v) { ParseShard(v, c); }},
};

// The forms each mode's report takes; --json is another way to say json.
void SettleFormat(CommandLine& command) {
    // --json beside --format json is allowed and changes nothing; beside another form it is
    // refused.
    if (command.Json) {
        if (!command.Format.empty() && command.Format != "json") {
            throw UsageError{"--json and --format " + command.Format + " cannot be combined"};
        }
        command.Format = "json";
    }
    // Neither was given; Format stays empty and is not set to "text".
    if (command.Format.empty()) return;
    const bool check = command.RunMode == Mode::Check;
    const std::set<std::string> known =
        check ? std::set<std::string>{"text", "json", "github", "junit", "sarif"}
              : std::set<std::string>{"text", "json", "markdown"};
    if (!known.contains(command.Format)) {
        throw UsageError{std::string(check ? "--check" : "--diff") + " takes --format " +
                         (check ? "text, json, github, junit or sarif" : "text, json or markdown") +
                         ", not \"" + command.Format + "\""};
    }
    // Both fields agree from here on, so --format json also sets Json.
    command.Json = command.Format == "json";
}

// Compares whole arguments, so a value joined by "=" is not found. It fits both tables, as both
// rows have Option and Alias; the window's row, which has no option, is passed over.
template <typename Row>
const Row* Find(std::span<const Row> rows, const std::string& spelling) {
    for (const Row& row : rows) {
        if (!row.Option.empty() && (row.Option == spelling || row.Alias == spelling)) return &row;
    }
    return nullptr;
}

// The result of the search is used without a test, so each Mode must have its row in kModes.
const ModeRow& RowOf(Mode mode) {
    return *std::find_if(std::begin(kModes), std::end(kModes),
                         [mode](const ModeRow& row) { return row.Mode == mode; });
}

// "a, b or c", in the order of the mode table.
std::string ModeList(ModeSet modes, std::string_view last) {
    std::vector<std::string_view> names;
    for (const ModeRow& row : kModes) {
        if (modes & ModeBit(row.Mode)) names.push_back(row.Option);
    }
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For the composing modes and "or" this makes "--render, --inspect, --diff or --web": the
        // joining word goes only before the last name, and a single name stands alone.
        if (i > 0) out += i + 1 == names.size() ? std::string(" ") + std::string(last) + " " : ", ";
        out += names[i];
    }
    return out;
}

// Gives the number of operands from a row's help text: "SKIN_FOLDER X,Y" is 2, "SKINS..." 1, an
// empty text 0. Blanks in that text therefore change what the parser takes.
std::size_t WordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c != ' ' && !inWord) ++words;
        inWord = c != ' ';
    }
    return words;
}

// The modes that read a skin: one of them a command line.
constexpr ModeSet kExclusive = kHeadless | ModeBit(Mode::Gallery) | ModeBit(Mode::GalleryMerge);

// Find deduces its row type from a span, and an array is not converted for that, hence the
// explicit span. The "-o" row must exist, as the result is used untested.
const OptionRow& OutputOption() { return *Find(std::span<const OptionRow>(kOptions), "-o"); }

// What -o names in a mode.
std::string_view OutputWord(const ModeRow& mode) {
    return mode.Output.empty() ? OutputOption().Value : mode.Output;
}

// Each option given, with the spelling it was given in.
using GivenOptions = std::vector<std::pair<const OptionRow*, std::string>>;

// Every option given must go with the mode, and come with the option it needs.
void CheckOptionsGiven(const GivenOptions& given, Mode mode) {
    for (const auto& [option, spelling] : given) {
        // No option lists the window mode, so without a mode each option given is refused here.
        if (!(option->Modes & ModeBit(mode))) {
            throw UsageError{spelling + " goes with " + ModeList(option->Modes, "or")};
        }
        const bool needed = option->Needs.empty() ||
                            std::any_of(given.begin(), given.end(), [&](const auto& other) {
                                // Compares with the row and not the spelling, so "--output"
                                // satisfies a need of "-o".
                                return other.first->Option == option->Needs;
                            });
        if (!needed) throw UsageError{spelling + " needs " + std::string(option->Needs)};
    }
}

}  // namespace

std::span<const ModeRow> ModeTable() { return kModes; }
std::span<const OptionRow> OptionTable() { return kOptions; }

// WriteSarif cuts the version out of this behind the first blank and drops the line feed, so the
// form "name version" must stay.
const char* const VersionText = "quillon 0.1.0\n";

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    std::vector<std::string> positional;
    GivenOptions given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Moves i on to the value, so the loop does not see it as an argument of its own. A value
        // may begin with "-".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError{a + " needs a value"};
            return arguments[++i];
        };
        if (const ModeRow* mode = Find(ModeTable(), a)) {
            if (!(kExclusive & ModeBit(mode->Mode))) {
                // --help and --version answer at once, whatever else is given.
                command.RunMode = mode->Mode;
                return command;
            }
            // Window, the mode a command starts with, stands for no mode yet. A second mode is
            // refused, the same one given twice included.
            if (command.RunMode != Mode::Window) {
                throw UsageError{ModeList(kExclusive, "and") + " cannot be combined"};
            }
            command.RunMode = mode->Mode;
            std::vector<std::string> operands;
            // The operands are the arguments right behind the mode, whatever they begin with. The
            // test inside the loop runs before each is taken, so Take does not get too few.
            for (std::size_t n = WordCount(mode->Operands); operands.size() < n;) {
                if (i + 1 >= arguments.size()) {
                    throw UsageError{a + " needs " + std::string(mode->Operands)};
                }
                operands.push_back(arguments[++i]);
            }
            mode->Take(command, operands);
        } else if (const OptionRow* option = Find(OptionTable(), a)) {
            // A flag must not call value(), or it would swallow the next argument. Take runs in
            // the order of the line: the later of --mascot and --no-mascot wins, and of repeated
            // values only --add keeps all.
            option->Take(command, option->Value.empty() ? std::string() : value());
            given.emplace_back(option, a);
        } else if (a.starts_with('-') && a != "-") {
            throw UsageError{"unknown option " + a};
        } else {
            // "-" alone comes here too. What a loose argument means depends on the mode, so it is
            // judged after the loop.
            positional.push_back(a);
        }
    }
    const ModeRow& mode = RowOf(command.RunMode);
    if (command.RunMode == Mode::Window) {
        if (positional.size() > 1) throw UsageError{"only one skin folder can be given"};
        if (!positional.empty()) command.SkinFolder = positional.front();
    } else if (command.RunMode == Mode::Gallery || command.RunMode == Mode::GalleryMerge) {
        // Any number of skins or parts.
        command.Skins.insert(command.Skins.end(), positional.begin(), positional.end());
    } else if (!positional.empty()) {
        throw UsageError{"\"" + positional.front() + "\" is one argument too many: " +
                         std::string(mode.Option) + " takes " + std::string(mode.Operands)};
    }
    CheckOptionsGiven(given, command.RunMode);
    if (mode.NeedsOutput && command.Output.empty()) {
        throw UsageError{std::string(mode.Option) + " needs -o " + std::string(OutputWord(mode))};
    }
    // --inspect also takes --json but no --format, so its Json flag is enough.
    if (command.RunMode == Mode::Check || command.RunMode == Mode::Diff) SettleFormat(command);
    return command;
}

namespace {

constexpr std::size_t kWidth = 80;
// Where help text begins; a head of up to 16 characters fits before it with a blank between.
constexpr std::size_t kHelpColumn = 17;

// Words into lines of at most kWidth characters, each after indent; a word is never cut.
std::string Wrapped(const std::vector<std::string>& words, std::size_t firstIndent,
                    std::size_t indent) {
    std::string out;
    // The caller has the first firstIndent characters of the line; they count for the width but
    // are not written here.
    std::size_t column = firstIndent;
    bool lineEmpty = true;
    for (const std::string& word : words) {
        // The 1 is the blank before the word: at column 75 a word of 4 just fits, one of 5 moves
        // down. A word wider than the line gets a line of its own.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Runs of blanks give no empty words.
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// An option and its value form one word here, as in "[--size WIDTHxHEIGHT]", so Wrapped never
// parts them.
std::string Synopsis(const ModeRow& mode) {
    std::vector<std::string> words;
    if (!mode.Option.empty()) words.emplace_back(mode.Option);
    for (const std::string& word : Words(mode.Operands)) words.push_back(word);
    for (const OptionRow& option : kOptions) {
        if (!(option.Modes & ModeBit(mode.Mode))) continue;
        std::string word(option.Option);
        if (!option.Value.empty()) {
            // The rows are compared by address; -o is the one option whose value name changes with
            // the mode.
            word += " " + std::string(&option == &OutputOption() ? OutputWord(mode) : option.Value);
        }
        // Brackets mean optional; -o goes without them in a mode that needs it, as --render does.
        words.push_back(mode.NeedsOutput && &option == &OutputOption() ? word : "[" + word + "]");
    }
    // 15 is the length of "usage: quillon " and of the blanks and name that stand in its place on
    // later rows.
    return Wrapped(words, 15, 15);
}

std::string HelpLine(std::string_view option, std::string_view value, std::string_view help) {
    std::string head = "  " + std::string(option);
    if (!value.empty()) head += " " + std::string(value);
    // With its two leading blanks "--jobs N" has 10 characters and is filled up to 17; "--size
    // WIDTHxHEIGHT" has 21, so its help starts on the next line.
    if (head.size() + 1 > kHelpColumn) {
        head += "\n" + std::string(kHelpColumn, ' ');
    } else {
        head.resize(kHelpColumn, ' ');
    }
    return head + Wrapped(Words(help), kHelpColumn, kHelpColumn) + "\n";
}

std::string MakeSynopsis() {
    std::string out;
    std::string quick;  // the modes that take nothing: "--help | --version"
    for (const ModeRow& mode : kModes) {
        // --help and --version take nothing and share the last line.
        if (!(kExclusive & ModeBit(mode.Mode)) && mode.Mode != Mode::Window) {
            quick += (quick.empty() ? "" : " | ") + std::string(mode.Option);
            continue;
        }
        // The window's row is first in the table and so gets the "usage:" line.
        out += (out.empty() ? "usage: quillon " : "       quillon ") + Synopsis(mode) + "\n";
    }
    return out + "       quillon " + quick + "\n";
}

std::string MakeUsage() {
    std::string out = UsageSynopsis() + "\n";
    // The window mode has no option to head a help line, so its text opens as a paragraph and the
    // loop below skips it.
    out += Wrapped(Words(RowOf(Mode::Window).Help), 0, 0) + "\n";
    std::set<const OptionRow*> described;
    for (const ModeRow& mode : kModes) {
        if (mode.Mode == Mode::Window) continue;
        out += HelpLine(mode.Option, "", mode.Help);
        for (const OptionRow& option : kOptions) {
            // An option shared by modes is described once, under the first of them in the table;
            // its "with" list names them all.
            if (!(option.Modes & ModeBit(mode.Mode)) || described.contains(&option)) continue;
            described.insert(&option);
            std::string help(option.Help);
            // The help of --side-by-side ends in "(with --diff; needs -o)".
            help += " (with " + ModeList(option.Modes, "or");
            if (!option.Needs.empty()) help += "; needs " + std::string(option.Needs);
            out += HelpLine(option.Option, option.Value, help + ")");
        }
    }
    out += "\n" +
           Wrapped(Words("Exit status: 0 done, no finding (of --fail-level or above), no "
                         "difference; 1 findings or differences; 2 the skin folder, its "
                         "definitions or its pictures could "
                         "not be read or drawn (no picture is written); 64 wrong usage (also a "
                         "pixel outside the scene)."),
                   0, 0) +
           "\n";
    return out;
}

}  // namespace

const std::string& UsageSynopsis() {
    // Built at the first call and kept, so the reference stays good for later callers.
    static const std::string text = MakeSynopsis();
    return text;
}

const std::string& UsageText() {
    static const std::string text = MakeUsage();
    return text;
}

// Leaves out options that Qt reads itself, which ParseCommandLine would refuse as unknown.
// Spellings are compared whole and with one dash, so the program's own --name stays, and a joined
// form such as "-style=x" is not dropped here either.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments) {
    static const std::set<std::string> withValue = {"-platform",      "-platformpluginpath",
                                                    "-platformtheme", "-plugin",
                                                    "-qmljsdebugger", "-qwindowgeometry",
                                                    "-qwindowicon",   "-qwindowtitle",
                                                    "-session",       "-display",
                                                    "-geometry",      "-style",
                                                    "-stylesheet",    "-name",
                                                    "-title",         "-visual"};
    static const std::set<std::string> alone = {"-reverse", "-widgetcount", "-nograb", "-dograb",
                                                "-sync"};
    std::vector<std::string> own;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (withValue.contains(a)) {
            // Skips the value as well; if the option came last, i passes the end and the loop
            // stops.
            ++i;
        } else if (!alone.contains(a)) {
            own.push_back(a);
        }
    }
    return own;
}

}  // namespace quillon
