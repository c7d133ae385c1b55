#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "platform/Paths.h"
#include "platform/qt/FontSubstitution.h"
#include "platform/qt/HandlerGuard.h"
#include "platform/qt/QtText.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/QuillonForm.h"
#include "zoom/ZoomForm.h"

namespace {

using namespace quillon;

bool WantsHeadlessMode(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--render" || a == "--check" || a == "--help" || a == "-h" || a == "--version") {
            return true;
        }
    }
    return false;
}

CommandLine Parse(const std::vector<std::string>& arguments, int& status) {
    try {
        status = -1;
        return ParseCommandLine(arguments);
    } catch (const UsageError& e) {
        std::cerr << "quillon: " << e.Message << '\n' << UsageText;
        status = ExitUsage;
        return {};
    }
}

// The modes that need no display: nothing is shown and no display is asked for.
int RunHeadless(int argc, char** argv) {
    int status = -1;
    const CommandLine command = Parse(std::vector<std::string>(argv + 1, argv + argc), status);
    if (status >= 0) return status;
    switch (command.RunMode) {
        case CommandLine::Mode::Help: std::cout << UsageText; return ExitOk;
        case CommandLine::Mode::Version: std::cout << VersionText; return ExitOk;
        case CommandLine::Mode::Check:
            return RunCheck(command, ExecutablePath(), std::cout, std::cerr);
        default: break;
    }
    // Text parts need Qt's fonts, which need a GUI application; the offscreen platform
    // gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    return RunRender(command, ExecutablePath(), std::cerr);
}

int RunWindow(int argc, char** argv) {
    // Skin pixels stay square and sharp on high-DPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    InitMessageTable();
    TApplication app(argc, argv);

    // Qt has taken its own options out of the arguments by now.
    std::vector<std::string> arguments;
    for (const QString& a : app.arguments().mid(1)) arguments.push_back(a.toStdString());
    int status = -1;
    const CommandLine command = Parse(arguments, status);
    if (status >= 0) return status;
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
            GuardHandler([&] { form.DropPaths({QFileInfo(skinFolder).absoluteFilePath()}); });
        }
        return app.exec();
    } catch (const std::exception& e) {
        // The start itself failed (a companion file that exists but cannot be read).
        std::cerr << "quillon: " << e.what() << '\n';
        QMessageBox::critical(nullptr, ToQString(ApplicationTitle), QString::fromUtf8(e.what()));
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (WantsHeadlessMode(argc, argv)) return RunHeadless(argc, argv);
    return RunWindow(argc, argv);
}
