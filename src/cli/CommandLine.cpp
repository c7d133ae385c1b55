/*
 * Turns the argument list into one CommandLine record in a single pass, then judges it as a whole.
 * The loop stores each value as it meets it and throws UsageError at once for a malformed one;
 * which options go together is tested after the loop, since an option may stand before the mode it
 * belongs to. Help and version return from inside the loop and skip those tests. Window arguments
 * meant for Qt have to go through WithoutQtOptions first, because the parser refuses a dashed name
 * it does not know.
 */
#include "cli/CommandLine.h"

#include <set>

#include "platform/StrToInt.h"

namespace quillon {

// The limits and defaults in this text are typed by hand: a change to the set numbers in ParseSet,
// or to a default in CommandLine such as one button a row, has to be made here too.
const char* const UsageText =
    "usage: quillon [SKIN_FOLDER]\n"
    "       quillon --render SKIN_FOLDER -o FILE.png [--set usual|noodles|1..9]\n"
    "               [--mascot | --no-mascot] [--backdrop FILE.jpg] [--size WIDTHxHEIGHT]\n"
    "               [--definitions FILE] [--settings FILE] [--language NAME]\n"
    "       quillon --inspect SKIN_FOLDER X,Y [--json] [the options of --render but -o]\n"
    "       quillon --check SKIN_FOLDER [--json] [--definitions FILE] [--language NAME]\n"
    "       quillon --sheet SKIN_FOLDER -o FILE.png [--columns N] [--definitions FILE]\n"
    "               [--settings FILE] [--language NAME]\n"
    "       quillon --diff OLD_FOLDER NEW_FOLDER [--json] [-o FILE.png [--side-by-side]]\n"
    "               [--old-definitions FILE] [--new-definitions FILE]\n"
    "               [the options of --render but -o]\n"
    "       quillon --web SKIN_FOLDER -o FOLDER [the options of --render]\n"
    "       quillon --help | --version\n"
    "\n"
    "Without options, opens the previewer window, on SKIN_FOLDER when given; while\n"
    "Options > Follow changes is on, the window shows each saved change of the skin's\n"
    "files at once.\n"
    "  --render       composes the skin's scene as the window shows it and writes it as\n"
    "                 PNG; the picture depends only on the arguments, the skin and, for\n"
    "                 --set 1..9, the layout sets of the settings file\n"
    "  -o FILE.png    the picture to write; it is replaced only by a complete picture\n"
    "  --set SET      the layout set: usual (default), noodles, or a saved set 1 to 9\n"
    "  --mascot       draws the mascot and the text parts (off unless given)\n"
    "  --backdrop F   a JPEG picture tiled behind the windows\n"
    "  --size WxH     the scene's size in pixels (default 848x564)\n"
    "  --definitions  another definition file than setting.txt beside the program\n"
    "  --settings F   the settings file to take saved layout sets from\n"
    "  --language N   the language of messages: a section of language.txt (default\n"
    "                 English)\n"
    "  --inspect      composes the scene as --render does and prints where pixel X,Y\n"
    "                 came from: window, part and its definition line, picture file and\n"
    "                 the pixel's place in it, colour (--json: a JSON object)\n"
    "  --check        checks the skin's files and prints one line per finding:\n"
    "                 unreadable, damaged, depth, size, stray, unused, clipped,\n"
    "                 short-line, each with its definition line (--json: a JSON array)\n"
    "  --sheet        draws every button of the skin normal, under the pointer and\n"
    "                 pressed, as its window shows it, under headings of the states,\n"
    "                 labelled with its window, definition line and picture, and writes\n"
    "                 the sheet as PNG (-o); 1 when the skin has no button\n"
    "  --columns N    buttons a row of the sheet (default 1)\n"
    "  --diff         composes both skins as --render does and prints what changed: the\n"
    "                 windows whose scene pixels changed, the pictures that changed,\n"
    "                 appeared or disappeared, and the definition lines that changed, each\n"
    "                 with its window and part (--json: a JSON object); 1 when anything\n"
    "                 differs; -o writes the new scene with the changes marked\n"
    "  --old-definitions F, --new-definitions F\n"
    "                 the definition file of one side (default: --definitions)\n"
    "  --side-by-side with -o: old scene, new scene and marks next to each other\n"
    "  --web          writes the browser page with the skin into FOLDER (-o), opening in\n"
    "                 the state the options of --render give; it works from file://\n"
    "\n"
    "Exit status: 0 done, no finding, no difference; 1 findings or differences; 2 the\n"
    "skin folder, its definitions or its pictures could not be read or drawn (no picture\n"
    "is written); 64 wrong usage (also a pixel outside the scene).\n";

// A const pointer at namespace scope is private to its source file unless declared extern before;
// the included header does that for this one and UsageText.
const char* const VersionText = "quillon 0.1.0\n";

namespace {

// Maps the user's 1 to 9 onto indexes from 0: "1" gives 0 and "9" gives 8. The length test keeps
// "12" from being read as set 1.
int ParseSet(const std::string& text) {
    if (text == "usual") return UsualSet;
    if (text == "noodles") return NoodlesSet;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return text[0] - '1';
    throw UsageError{"--set takes usual, noodles or 1 to 9, not \"" + text + "\""};
}

// Splits at the first x, so "800x600" gives 800 and 600. A text without an x gets -1 for both,
// which the range test refuses along with 0 and numbers above 16384.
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

// Splits at the first comma: "12,34" gives x 12 and y 34. -1 marks a missing comma or a half that
// is no number, so one test catches these and negative input alike. No upper bound is tested,
// since --size may still follow.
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

}  // namespace

// A repeated option overwrites its earlier value, but a second mode is an error. Wrong usage is
// thrown, so a returned record has passed all the tests unless it asks for help or version.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    // Holds the mode's folder and the free-standing ones alike; counting them after the loop
    // catches "--check A B" as well as "A B".
    std::vector<std::string> folders;
    // These flags remember that an option was given, which the record cannot tell when the value
    // equals the default: "--set usual" leaves Set unchanged but must still be refused with
    // --check.
    bool renderOptions = false;
    bool output = false;
    bool settings = false;
    bool columns = false;
    bool sideDefinitions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the next argument by moving the loop's own index, so the loop does not meet it
        // again. Whatever follows is taken, dashes or not: "-o --json" makes --json the output
        // name. The reference a stays bound to the option, so the error names the right one.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError{a + " needs a value"};
            return arguments[++i];
        };
        // What follows is not read, and a mode chosen before is replaced. A fault in an earlier
        // argument has already been thrown, as in "--columns 0 --help".
        if (a == "--help" || a == "-h") {
            command.RunMode = CommandLine::Mode::Help;
            return command;
        } else if (a == "--version") {
            command.RunMode = CommandLine::Mode::Version;
            return command;
        } else if (a == "--render" || a == "--check" || a == "--inspect" || a == "--sheet" ||
                   a == "--web") {
            // Window is the starting value, so any other means that a mode was already given; the
            // same one twice is refused too.
            if (command.RunMode != CommandLine::Mode::Window) {
                throw UsageError{
                    "--render, --inspect, --check, --sheet, --diff and --web cannot be combined"};
            }
            // Sheet is what remains at the end of this chain. A mode added to the condition above
            // needs its own arm here, or it would run as Sheet.
            command.RunMode = a == "--render"    ? CommandLine::Mode::Render
                              : a == "--inspect" ? CommandLine::Mode::Inspect
                              : a == "--check"   ? CommandLine::Mode::Check
                              : a == "--web"     ? CommandLine::Mode::Web
                                                 : CommandLine::Mode::Sheet;
            folders.push_back(value());
            if (command.RunMode == CommandLine::Mode::Inspect) ParsePoint(value(), command);
        } else if (a == "--diff") {
            if (command.RunMode != CommandLine::Mode::Window) {
                throw UsageError{
                    "--render, --inspect, --check, --sheet and --diff cannot be combined"};
            }
            command.RunMode = CommandLine::Mode::Diff;
            // Only the new folder goes into the list. With "--diff A B", A is stored here and B
            // alone is counted, so the one-folder test after the loop holds for this mode too.
            command.OldFolder = value();
            folders.push_back(value());
        } else if (a == "--old-definitions" || a == "--new-definitions") {
            (a == "--old-definitions" ? command.OldDefinitions : command.NewDefinitions) = value();
            sideDefinitions = true;
        } else if (a == "--side-by-side") {
            command.SideBySide = true;
        } else if (a == "-o" || a == "--output") {
            command.Output = value();
            output = true;
        } else if (a == "--columns") {
            const std::string& text = value();
            // 0 stands for text that is no number; it lies below the range, so the same test
            // refuses it.
            command.Columns = StrToIntDef(text, 0);
            if (command.Columns < 1 || command.Columns > 1000) {
                throw UsageError{"--columns takes 1 to 1000, not \"" + text + "\""};
            }
            columns = true;
        } else if (a == "--set") {
            command.Set = ParseSet(value());
            renderOptions = true;
        } else if (a == "--mascot" || a == "--no-mascot") {
            command.Mascot = a == "--mascot";
            renderOptions = true;
        } else if (a == "--backdrop") {
            command.Backdrop = value();
            renderOptions = true;
        } else if (a == "--size") {
            ParseSize(value(), command);
            renderOptions = true;
        } else if (a == "--definitions") {
            command.Definitions = value();
        } else if (a == "--settings") {
            command.Settings = value();
            // Kept apart from renderOptions because --sheet accepts --settings but none of the
            // render options.
            settings = true;
        } else if (a == "--language") {
            command.Language = value();
        } else if (a == "--json") {
            command.Json = true;
        } else if (a.starts_with('-') && a != "-") {
            throw UsageError{"unknown option " + a};
        } else {
            folders.push_back(a);
        }
    }
    using Mode = CommandLine::Mode;
    if (folders.size() > 1) throw UsageError{"only one skin folder can be given"};
    // Only the window mode can get here without a folder, as each other mode has taken one in the
    // loop; SkinFolder then stays empty.
    if (!folders.empty()) command.SkinFolder = folders.front();
    if (command.RunMode == Mode::Render && command.Output.empty()) {
        throw UsageError{"--render needs -o FILE.png"};
    }
    if (command.RunMode == Mode::Sheet && command.Output.empty()) {
        throw UsageError{"--sheet needs -o FILE.png"};
    }
    if (command.RunMode == Mode::Web && command.Output.empty()) {
        throw UsageError{"--web needs -o FOLDER"};
    }
    // Sheet is left out on purpose: it takes -o and --settings, but no layout set, mascot,
    // backdrop or size.
    const bool composes = command.RunMode == Mode::Render || command.RunMode == Mode::Inspect ||
                          command.RunMode == Mode::Diff || command.RunMode == Mode::Web;
    if (command.RunMode != Mode::Render && command.RunMode != Mode::Sheet &&
        command.RunMode != Mode::Diff && command.RunMode != Mode::Web && output) {
        throw UsageError{"-o goes with --render, --sheet, --diff or --web"};
    }
    if (!composes && command.RunMode != Mode::Sheet && settings) {
        throw UsageError{"--settings goes with --render, --inspect, --sheet or --diff"};
    }
    if (command.RunMode != Mode::Diff && sideDefinitions) {
        throw UsageError{"--old-definitions and --new-definitions go with --diff"};
    }
    if (command.SideBySide && (command.RunMode != Mode::Diff || !output)) {
        throw UsageError{"--side-by-side goes with --diff and -o"};
    }
    if (command.RunMode != Mode::Sheet && columns) {
        throw UsageError{"--columns goes with --sheet"};
    }
    if (!composes && renderOptions) {
        throw UsageError{
            "--set, --mascot, --no-mascot, --backdrop and --size go with --render, "
            "--inspect, --diff or --web"};
    }
    if (command.RunMode != Mode::Check && command.RunMode != Mode::Inspect &&
        command.RunMode != Mode::Diff && command.Json) {
        throw UsageError{"--json goes with --check, --inspect or --diff"};
    }
    // Window is the one mode to refuse here, help and version having returned from the loop. No
    // flag is kept for --definitions and --language, so an empty value counts as not given.
    if (command.RunMode == Mode::Window && !command.Definitions.empty()) {
        throw UsageError{"--definitions goes with --render, --inspect, --check, --sheet or --diff"};
    }
    if (command.RunMode == Mode::Window && !command.Language.empty()) {
        throw UsageError{"--language goes with --render, --inspect, --check, --sheet or --diff"};
    }
    return command;
}

// Keeps the order of what is left: "-platform xcb skin" becomes "skin". Names are matched whole,
// so the parser's own double-dash options and -o pass through.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments) {
    static const std::set<std::string> withValue = {"-platform",      "-platformpluginpath",
                                                    "-platformtheme", "-plugin",
                                                    "-qmljsdebugger", "-qwindowgeometry",
                                                    "-qwindowicon",   "-qwindowtitle",
                                                    "-session",       "-display",
                                                    "-geometry",      "-style",
                                                    "-stylesheet",    "-name",
                                                    "-title",         "-visual"};
    // These take no value; in the list above, each would swallow the argument after it, such as
    // the skin folder.
    static const std::set<std::string> alone = {"-reverse", "-widgetcount", "-nograb", "-dograb",
                                                "-sync"};
    std::vector<std::string> own;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (withValue.contains(a)) {
            // Skips the option's value unread, even one that starts with a dash. If the option is
            // the last argument, the step past the end just ends the loop.
            ++i;
        } else if (!alone.contains(a)) {
            own.push_back(a);
        }
    }
    return own;
}

}  // namespace quillon
