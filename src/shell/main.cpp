#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <exception>
#include <iostream>

#include "definition/Messages.h"
#include "platform/qt/HandlerGuard.h"
#include "platform/qt/QtText.h"
#include "shell/Application.h"
#include "shell/QuillonForm.h"
#include "zoom/ZoomForm.h"

namespace {

const char* const kUsage = "usage: quillon [SKIN_FOLDER]\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    // Skin pixels stay square and sharp on high-DPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    InitMessageTable();
    TApplication app(argc, argv);

    // Qt has taken its own options out of the arguments by now.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() > 1) {
        std::cerr << kUsage;
        return 64;
    }
    QString skinFolder;
    if (!arguments.isEmpty()) {
        skinFolder = arguments.front();
        if (!QFileInfo(skinFolder).isDir()) {
            std::cerr << "quillon: " << skinFolder.toStdString()
                      << ": not a folder; starting without a skin\n";
            skinFolder.clear();
        }
    }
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
