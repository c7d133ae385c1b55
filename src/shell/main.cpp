#include <QGuiApplication>

#include <exception>
#include <iostream>

#include "platform/qt/HandlerGuard.h"
#include "shell/Application.h"
#include "definition/Messages.h"
#include "shell/QuillonForm.h"
#include "zoom/ZoomForm.h"

int main(int argc, char** argv) {
    using namespace quillon;
    // Skin pixels stay square and sharp on high-DPI screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    InitMessageTable();
    TApplication app(argc, argv);
    try {
        TQuillonForm form;
        TZoomForm zoom(&form);
        form.SetZoomForm(&zoom);
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        // The start itself failed (an unreadable companion file): say so and end.
        std::cerr << "quillon: " << e.what() << '\n';
        return 0;
    }
}
