#include "app/main_form.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltra"));
    zeltra::gui::TMainForm window;
    window.show();
    return QApplication::exec();
}
