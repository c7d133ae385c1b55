#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/HeadlessModes.h"
#include "cli/WebExport.h"
#include "definition/Messages.h"
#include "platform/Paths.h"
#include "ui/FontSubstitution.h"
#include "ui/QtText.h"
#include "ui/QtTextRenderer.h"
#include "ui/Application.h"
#include "ui/HandlerGuard.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace {

using namespace quillon;

constexpr const char* kNoDisplay =
    "quillon: no display can be opened for the window; to draw a skin without one, use "
    "quillon --render SKIN_FOLDER -o scene.png (see quillon --help)\n";

// Qt ends the program when its platform cannot start (no display to connect to): say so
// in one line and end with status 1 instead of an abort. Its warnings on the way there
// would only repeat the cause.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(1);
    }
}

// Without a window, Qt's remarks on its environment (such as a missing runtime folder)
// say nothing about the skin; the program's own messages are what a script reads.
void HeadlessMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "quillon: %s\n", qPrintable(message));
    }
}

// Without a platform named and without a display, the default platforms cannot start.
bool DisplayMissing() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

int RunRenderMode(const CommandLine& command, int argc, char** argv) {
    // Text parts need Qt's fonts, which need a GUI application; the offscreen platform
    // gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(HeadlessMessages);
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    QtTextRenderer text;
    if (command.RunMode == CommandLine::Mode::Inspect) {
        return RunInspect(command, ExecutablePath(), text, std::cout, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Sheet) {
        return RunSheet(command, ExecutablePath(), text, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Web) {
        return RunWeb(command, ExecutablePath(), text, std::cerr);
    }
    return RunRender(command, ExecutablePath(), text, std::cerr);
}

int RunWindow(const CommandLine& command, int argc, char** argv) {
    if (DisplayMissing()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    // Skin pixels stay square and sharp on high-DPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
    TApplication app(argc, argv);
    qInstallMessageHandler(previous);

    QString skinFolder = QString::fromStdString(command.SkinFolder);
    if (!skinFolder.isEmpty() && !QFileInfo(skinFolder).isDir()) {
        std::cerr << "quillon: " << command.SkinFolder << ": not a folder; starting without a skin\n";
        skinFolder.clear();
    }
    InstallFontSubstitutions();
    try {
        TQuillonForm form;
        TZoomForm zoom(&form);
        form.SetZoomForm(&zoom);
        form.show();
        // A folder named at start opens as a dropped folder would.
        if (!skinFolder.isEmpty()) {
            form.Guard([&] { form.DropPaths({QFileInfo(skinFolder).absoluteFilePath()}); });
        }
        return app.exec();
    } catch (const std::exception& e) {
        // The start itself failed (a companion file that exists but cannot be read).
        std::cerr << "quillon: " << e.what() << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("Quillon"), QString::fromUtf8(e.what()));
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments are read before anything needs a display.
    CommandLine command;
    try {
        command = ParseCommandLine(WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError& e) {
        std::cerr << "quillon: " << e.Message << '\n' << UsageText;
        return ExitUsage;
    }
    switch (command.RunMode) {
        case CommandLine::Mode::Help: std::cout << UsageText; return ExitOk;
        case CommandLine::Mode::Version: std::cout << VersionText; return ExitOk;
        case CommandLine::Mode::Check:
            return RunCheck(command, ExecutablePath(), std::cout, std::cerr);
        case CommandLine::Mode::Render:
        case CommandLine::Mode::Inspect: return RunRenderMode(command, argc, argv);
        case CommandLine::Mode::Sheet:
        case CommandLine::Mode::Web: return RunRenderMode(command, argc, argv);
        case CommandLine::Mode::Window: break;
    }
    return RunWindow(command, argc, argv);
}
