#pragma once
// Where the program is and the files it reads beside itself: one answer for the window, the
// command line and the exporter.
#include <string>

namespace quillon {

struct ProgramFiles {
    // The files of the program at executablePath; without one, of the running program.
    explicit ProgramFiles(const std::string& executablePath = {});

    std::string Executable;
    std::string Folder;  // ending in "/", for "%execdir%"

    std::string Definitions() const { return Folder + "setting.txt"; }
    std::string Languages() const { return Folder + "language.txt"; }
    // The page the browser export copies, when it was built.
    std::string WebPage() const { return Folder + "web/"; }
    // The program with the window, which the command-line program starts for it.
    std::string WindowProgram() const { return Folder + "quillon-window"; }
    // The settings file's place (SettingsFileLocation); finding it may make its folder.
    std::string Settings() const;
};

}  // namespace quillon
