#include "session/SettingsLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace quillon {

std::string SettingsFileLocation(const std::string& executablePath) {
    const std::string folder = executablePath.substr(0, executablePath.find_last_of('/') + 1);
    const char* const name = folder.empty() ? "." : folder.c_str();
    ProgramFolder state;
    state.Writable = ::access(name, W_OK) == 0;
    struct stat info {};
    state.OwnedByRootForUser = ::stat(name, &info) == 0 && info.st_uid == 0 && ::geteuid() != 0;
    return SettingsFileLocationFor(executablePath, state, std::getenv("XDG_CONFIG_HOME"),
                                   std::getenv("HOME"));
}

namespace {

// Before the window became a program of its own it kept its settings under its own name;
// a file found only under that name is taken over once, so that nothing saved is lost.
void TakeOverOwnName(const std::string& settings, const std::string& ownName) {
    if (ownName == settings) return;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(settings, ec)) ||
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(ownName, ec))) {
        return;
    }
    std::filesystem::rename(ownName, settings, ec);
}

}  // namespace

std::string SettingsFileLocationFor(const std::string& executablePath, ProgramFolder folder,
                                    const char* xdgConfigHome, const char* home) {
    const std::string programFolder = executablePath.substr(0, executablePath.rfind('/') + 1);
    // The program is quillon whichever of its executables runs, so that the window and the
    // command line share one file.
    const std::string beside = SettingsPathFor(programFolder + ProgramName);
    const std::string besideOwnName = SettingsPathFor(executablePath);
    // A copy unpacked or built by the user keeps its settings beside it; an installation
    // for all users keeps them in each user's configuration folder, also when root runs it
    // and could write into the shared folder, which the package manager owns.
    const bool systemInstallation =
        executablePath.starts_with("/usr/") || folder.OwnedByRootForUser;
    if (folder.Writable && !systemInstallation) {
        TakeOverOwnName(beside, besideOwnName);
        return beside;
    }
    std::string config;
    if (xdgConfigHome && *xdgConfigHome == '/') {
        config = xdgConfigHome;
    } else if (home && *home) {
        config = std::string(home) + "/.config";
    } else {
        return beside;
    }
    const std::string dir = config + "/quillon";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string own = dir + "/" + LastPathComponent(beside);
    TakeOverOwnName(own, dir + "/" + LastPathComponent(besideOwnName));
    // An installation may ship settings beside the program: a user without settings of
    // their own starts from those. Only a regular file is taken, and an own file never
    // gets replaced.
    if (!std::filesystem::exists(own, ec) && std::filesystem::is_regular_file(beside, ec)) {
        std::filesystem::copy_file(beside, own, std::filesystem::copy_options::skip_existing, ec);
    }
    return own;
}

std::string StoredFolderPath(const AnsiString& stored) {
    const bool ascii = std::all_of(stored.begin(), stored.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || IsPlainlyUtf8(stored)) return stored;
    const std::string converted = Cp932ToUtf8(stored);
    // U+FFFD: some byte had no CP932 meaning either.
    if (converted.find("\xEF\xBF\xBD") != std::string::npos) return stored;
    return converted;
}

int ClampClientSide(int side) { return std::clamp(side, 1, 16384); }

}  // namespace quillon
