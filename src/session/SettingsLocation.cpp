#include "session/SettingsLocation.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Paths.h"

namespace quillon {

std::string SettingsFileLocation(const std::string& executablePath) {
    const std::string folder = executablePath.substr(0, executablePath.find_last_of('/') + 1);
    const bool writable = ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
    return SettingsFileLocationFor(executablePath, writable, std::getenv("XDG_CONFIG_HOME"),
                                   std::getenv("HOME"));
}

std::string SettingsFileLocationFor(const std::string& executablePath, bool folderWritable,
                                    const char* xdgConfigHome, const char* home) {
    const std::string beside = SettingsPathFor(executablePath);
    // A copy unpacked or built by the user keeps its settings beside it; an installation
    // for all users cannot, and keeps them in the user's configuration folder.
    if (folderWritable) return beside;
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
    return dir + "/" + LastPathComponent(beside);
}

int ClampClientSide(int side) { return std::clamp(side, 1, 16384); }

}  // namespace quillon
