#include "app/main_form.h"
#include "net/socket.h"

#include <QApplication>

int main(int argc, char** argv) {
    zeltra::IgnoreBrokenPipeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltra"));
    zeltra::gui::TMainForm window;
    window.show();
    return QApplication::exec();
}
