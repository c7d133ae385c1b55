/*
 * Turns the program's arguments into a finished run or a request for the window. RunUnlessWindow
 * parses them, answers help and version itself, and hands the other windowless modes to
 * RunHeadless, whose exit status it passes back.
 */
#include "cli/Start.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/DiffMode.h"
#include "cli/Gallery.h"
#include "cli/HeadlessModes.h"
#include "cli/PackMode.h"
#include "cli/WebExport.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

namespace {

int RunHeadless(const CommandLine& command) {
    const std::string program = ExecutablePath();
    // The modes that take no text renderer return before one is made.
    if (command.RunMode == CommandLine::Mode::Check) {
        return RunCheck(command, program, std::cout, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Gallery)
        return RunGallery(command, program, std::cerr);
    if (command.RunMode == CommandLine::Mode::GalleryMerge) {
        return RunGalleryMerge(command, program, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Pack) {
        return RunPack(command, program, std::cout, std::cerr);
    }
    // Only text parts need the fonts, and only --mascot draws them.
    MonoTextRenderer text(&FontLibrary::System);
    switch (command.RunMode) {
        case CommandLine::Mode::Inspect:
            return RunInspect(command, program, text, std::cout, std::cerr);
        case CommandLine::Mode::Sheet:
            return RunSheet(command, program, text, std::cerr);
        case CommandLine::Mode::Diff:
            return RunDiff(command, program, text, std::cout, std::cerr);
        case CommandLine::Mode::Web:
            return RunWeb(command, program, text, std::cerr);
        // Render is what remains: RunUnlessWindow has already handled help, version and the
        // window. A new mode without a case of its own would be run as a render.
        default:
            return RunRender(command, program, text, std::cerr);
    }
}

}  // namespace

// Skips argv[0], so argc must be at least 1. Only UsageError is caught here; other exceptions go
// on to the caller.
std::optional<int> RunUnlessWindow(int argc, char** argv, CommandLine& command) {
    try {
        // Assigned only once parsing succeeds: after a usage error command still holds what the
        // caller put in it.
        command =
            ParseCommandLine(WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError& e) {
        // The arguments quoted may hold any bytes, a stranger's file names among them.
        std::cerr << "quillon: " << EscapeForTerminal(e.Message) << '\n'
                  << UsageSynopsis() << "(quillon --help says more)\n";
        return ExitUsage;
    }
    switch (command.RunMode) {
        case CommandLine::Mode::Help:
            std::cout << UsageText();
            return ExitOk;
        case CommandLine::Mode::Version:
            std::cout << VersionText;
            return ExitOk;
        case CommandLine::Mode::Window:
            // No status means the run is not over, and the caller goes on with the filled command.
            return std::nullopt;
        default:
            return RunHeadless(command);
    }
}

}  // namespace quillon
