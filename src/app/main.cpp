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
#include "cli/DiffMode.h"
#include "cli/HeadlessModes.h"
#include "cli/WebExport.h"
#include "definition/Messages.h"
#include "platform/Paths.h"
#include "text/MonoTextRenderer.h"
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

// Without a platform named and without a display, the default platforms cannot start.
bool DisplayMissing() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// The modes without window draw with the core alone: no Qt object is made for them.
int RunHeadless(const CommandLine& command) {
    if (command.RunMode == CommandLine::Mode::Check) {
        return RunCheck(command, ExecutablePath(), std::cout, std::cerr);
    }
    MonoTextRenderer text;
    if (command.RunMode == CommandLine::Mode::Inspect) {
        return RunInspect(command, ExecutablePath(), text, std::cout, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Sheet) {
        return RunSheet(command, ExecutablePath(), text, std::cerr);
    }
    if (command.RunMode == CommandLine::Mode::Diff) {
        return RunDiff(command, ExecutablePath(), text, std::cout, std::cerr);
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
    try {
        TQuillonForm form;
        TZoomForm zoom(&form);
        form.SetZoomForm(&zoom);
        form.show();
        if (!skinFolder.isEmpty()) {
            // Made absolute as the system resolves it: Qt would fold a ".." after a link.
            form.Guard([&] {
                form.OpenSkinFolder(SystemAbsolutePath(command.SkinFolder));
            });
        }
        return app.exec();
    } catch (const std::exception& e) {
        // The start itself failed (a companion file that exists but cannot be read).
        std::cerr << "quillon: " << e.what() << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("Quillon"), QString::fromUtf8(e.what()));
        return 1;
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
        case CommandLine::Mode::Render:
        case CommandLine::Mode::Inspect:
        case CommandLine::Mode::Sheet:
        case CommandLine::Mode::Diff:
        case CommandLine::Mode::Web: return RunHeadless(command);
        case CommandLine::Mode::Window: break;
    }
    return RunWindow(command, argc, argv);
}
