#include "app/main_form.h"
#include "net/socket.h"

#include <QApplication>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    // Answered before any window system is needed, so packaging checks can run it anywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "zeltra " ZELTRA_VERSION "\n";
            return 0;
        }
    }
    zeltra::IgnoreBrokenPipeSignal();
    zeltra::RaiseOpenFileLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltra"));
    // Wayland shows the icon of the desktop entry of this name, not the window's own.
    QApplication::setDesktopFileName(QStringLiteral("zeltra"));
    zeltra::gui::TMainForm window;
    window.show();
    return QApplication::exec();
}
