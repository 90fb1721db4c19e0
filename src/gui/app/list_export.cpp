#include "app/list_export.h"

#include <QFileDialog>
#include <QSaveFile>

namespace zeltra::gui {

namespace {

ListFileChooser& Chooser() {
    static ListFileChooser chooser;
    return chooser;
}

} // namespace

QString ChooseListFile(QWidget* parent) {
    if (Chooser())
        return Chooser()(parent);
    return QFileDialog::getSaveFileName(parent, QString(), QString(),
                                        QStringLiteral("CSV (*.csv);;JSON (*.json);;All files (*)"));
}

void SetListFileChooser(ListFileChooser chooser) {
    Chooser() = std::move(chooser);
}

bool ListFileWantsJson(const QString& path) {
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

QString SaveListFile(const QString& path, std::string_view content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size) {
        QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace zeltra::gui
