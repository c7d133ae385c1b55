#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Start.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "session/FolderLoad.h"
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
    // A skin archive, or ARCHIVE::FOLDER, opens as a folder does.
    if (!skinFolder.isEmpty() && !QFileInfo(skinFolder).isDir() &&
        !IsSkinArchivePlace(command.SkinFolder)) {
        std::cerr << "quillon: " << EscapeForTerminal(command.SkinFolder)
                  << ": not a folder; starting without a skin\n";
        skinFolder.clear();
    }
    try {
        TQuillonForm form;
        TZoomForm zoom(&form);
        form.SetZoomForm(&zoom);
        form.show();
        if (!skinFolder.isEmpty()) {
            // Made absolute as the system resolves it: Qt would fold a ".." after a link.
            form.Guard([&] { form.OpenSkinFolder(SystemAbsolutePath(command.SkinFolder)); });
        }
        return app.exec();
    } catch (const std::exception& e) {
        // The start itself failed (a companion file that exists but cannot be read).
        std::cerr << "quillon: " << EscapeForTerminal(e.what()) << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("Quillon"), QString::fromUtf8(e.what()));
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine command;
    if (const std::optional<int> status = RunUnlessWindow(argc, argv, command)) return *status;
    return RunWindow(command, argc, argv);
}
