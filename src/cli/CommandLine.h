#pragma once
// The command line: the window with an optional skin folder, or one of the modes that
// need no display (--render, --inspect, --check, --sheet, --diff, --help, --version).
#include <optional>
#include <string>
#include <vector>

#include "definition/Model.h"

namespace quillon {

constexpr int ExitOk = 0;
constexpr int ExitFindings = 1;
constexpr int ExitUnreadable = 2;
constexpr int ExitUsage = 64;

struct CommandLine {
    enum class Mode { Window, Render, Inspect, Check, Help, Version, Sheet, Diff, Web };
    Mode RunMode = Mode::Window;
    std::string SkinFolder;   // the window's optional folder, or the folder to render/check
    std::string Output;       // --render, --sheet: the PNG to write; --web: the folder
    std::string Definitions;  // another definition file than the one beside the executable
    std::string Backdrop;     // --render: a JPEG tiled behind the windows
    int Set = UsualSet;       // layout set index: the usual, the noodles, or 0 to 8 the user's
    std::string Settings;     // --render: the settings file to take saved layout sets from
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
};

// Parses the arguments after the program name. Throws UsageError for wrong usage.
struct UsageError {
    std::string Message;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const UsageText;
extern const char* const VersionText;

// The arguments of the window mode that belong to Qt (-platform xcb, -style fusion, ...),
// which QApplication takes for itself: the program's own parser skips them.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments);

}  // namespace quillon
