#pragma once
// The command line: the window with an optional skin folder, or one of the modes that
// need no display (--render, --inspect, --check, --sheet, --diff, --web, --pack, --help,
// --version).
// One table of the options says which modes take which option and what value it takes; the
// parser's checks, its messages and the usage text are all made from it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definition/Model.h"

namespace quillon {

constexpr int ExitOk = 0;
constexpr int ExitFindings = 1;
constexpr int ExitUnreadable = 2;
constexpr int ExitUsage = 64;

struct CommandLine {
    enum class Mode {
        Window,
        Render,
        Inspect,
        Check,
        Help,
        Version,
        Sheet,
        Diff,
        Web,
        Pack,
        Gallery,
        GalleryMerge
    };
    Mode RunMode = Mode::Window;
    std::string SkinFolder;   // the window's optional folder, or the folder to render/check
    std::string Output;       // --render, --sheet, --diff: the PNG to write; --web: the folder
    std::string Definitions;  // another definition file than the one beside the executable
    std::string Backdrop;     // --render: a JPEG tiled behind the windows
    int Set = UsualSet;       // layout set index: the usual, the noodles, or 0 to 8 the user's
    std::string Settings;     // the settings file to take saved layout sets from
    std::string Language;     // the language of messages; English when empty
    bool Mascot = false;
    std::optional<int> Width, Height;
    bool Json = false;
    int InspectX = 0, InspectY = 0;  // --inspect: the scene pixel
    int Columns = 1;                 // --sheet: buttons a row
    // --diff: SkinFolder is the new side; the old side's folder, each side's own
    // definitions (Definitions where empty), and the sheet of old, new and marks.
    std::string OldFolder;
    std::string OldDefinitions, NewDefinitions;
    bool SideBySide = false;
    // --pack: the wrapper folder's name (--web: the skin's name), the files added beside
    // the skin's, and packing despite findings.
    std::string PackName;
    // --web: the address the page's folder is served at, ending in "/"; empty when not given.
    std::string BaseUrl;
    std::vector<std::string> Added;
    bool Force = false;
    // --check and --diff: the form of the report ("text" when empty; --json is "json").
    std::string Format;
    // --check: the check's configuration (quillon-check.ini in the skin folder when
    // empty), the least severity that fails, and older definitions to report the changes
    // of for this skin.
    std::string CheckConfig;
    bool FailOnWarning = false;
    std::string Since;
    // --gallery: the skins, folders of skins and archives; --gallery-merge: the sites of
    // its shards. The workers (0: one a processor), and the shard built: Shard of Shards,
    // from 1.
    std::vector<std::string> Skins;
    int Jobs = 0;
    int Shard = 1, Shards = 1;
};

// A set of modes, one bit a mode.
using ModeSet = unsigned;
constexpr ModeSet ModeBit(CommandLine::Mode mode) { return 1u << static_cast<unsigned>(mode); }

// A mode the command line starts with its option, and what follows that option.
struct ModeRow {
    CommandLine::Mode Mode;
    std::string_view Option;    // "--render"; the window has none
    std::string_view Alias;     // another spelling, or empty
    std::string_view Operands;  // "SKIN_FOLDER X,Y": one word a value the option reads
    std::string_view Output;    // the word for what -o names here, where it is not a picture
    bool NeedsOutput;           // -o must be given
    std::string_view Help;
    // Takes the operands, as many as Operands has words, into the command; throws UsageError.
    void (*Take)(CommandLine& command, const std::vector<std::string>& operands);
};

// An option that goes with some modes.
struct OptionRow {
    std::string_view Option;
    std::string_view Alias;
    std::string_view Value;  // the word for its value in the usage; empty when it takes none
    ModeSet Modes;
    std::string_view Needs;  // another option it needs beside it, or empty
    std::string_view Help;
    // Takes the value (empty when it takes none) into the command; throws UsageError.
    void (*Take)(CommandLine& command, const std::string& value);
};

std::span<const ModeRow> ModeTable();
std::span<const OptionRow> OptionTable();

// Parses the arguments after the program name. Throws UsageError for wrong usage.
struct UsageError {
    std::string Message;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The synopsis of every mode, made from the tables; the usage text is the synopsis, then
// each mode's and option's help.
const std::string& UsageSynopsis();
const std::string& UsageText();
extern const char* const VersionText;

// The arguments of the window mode that belong to Qt (-platform xcb, -style fusion, ...),
// which QApplication takes for itself: the program's own parser skips them.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments);

}  // namespace quillon
