// The program users run. Every mode without a window runs here on the core alone; the
// window is another program beside this one, so that drawing a skin from the command line
// never loads the window's libraries.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Start.h"
#include "platform/TextEscape.h"
#include "session/ProgramFiles.h"

int main(int argc, char** argv) {
    using namespace quillon;
    CommandLine command;
    if (const std::optional<int> status = RunUnlessWindow(argc, argv, command)) return *status;
    // The window program gets the arguments as given, its Qt options included.
    const std::string window = ProgramFiles().WindowProgram();
    ::execv(window.c_str(), argv);
    std::cerr << "quillon: cannot start the window program " << EscapeForTerminal(window) << ": "
              << std::strerror(errno) << '\n';
    return 1;
}
