// The widget tests run on the real widgets under the offscreen platform, on a screen of the
// common desktop size and resolution unless the platform is given a screen of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "definition/Messages.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::filesystem::path screen;
    if (platform == nullptr || std::string(platform) == "offscreen") {
        screen = std::filesystem::temp_directory_path() /
                 ("quillon-gui-screen-" + std::to_string(getpid()) + ".json");
        std::ofstream(screen) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, )"
                              << R"("width": 1920, "height": 1080, "logicalDpi": 96, )"
                              << R"("logicalBaseDpi": 96, "dpr": 1}]})" << '\n';
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    // As the program does: a scaled screen gives whole screen pixels to each scene pixel.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    int result = 0;
    {
        quillon::TApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!screen.empty()) std::filesystem::remove(screen);
    return result;
}
