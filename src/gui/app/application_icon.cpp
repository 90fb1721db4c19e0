#include "app/application_icon.h"

#include <QDir>
#include <QFileInfo>

// The images live in a static library: nothing would pull their resource object into the program
// without this reference. Q_INIT_RESOURCE must be used outside any namespace.
static void InitWindowIconResource() {
    Q_INIT_RESOURCE(window_icon);
}

namespace zeltra::gui {

QIcon ApplicationIcon() {
    InitWindowIconResource();
    QIcon icon;
    for (const QFileInfo& image : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
        icon.addFile(image.filePath());
    return icon;
}

} // namespace zeltra::gui
