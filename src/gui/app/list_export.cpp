#include "app/list_export.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace zeltra::gui {

namespace {

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");
const QString kAllFilesFilter = QStringLiteral("All files (*)");

ListFileChooser& Chooser() {
    static ListFileChooser chooser;
    return chooser;
}

// The extension a file type adds to a bare name; none for "All files".
QString SuffixOf(const QString& filter) {
    if (filter == kCsvFilter)
        return QStringLiteral("csv");
    if (filter == kJsonFilter)
        return QStringLiteral("json");
    return {};
}

} // namespace

ChosenListFile ChooseListFile(QWidget* parent) {
    if (Chooser())
        return Chooser()(parent);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kCsvFilter, kJsonFilter, kAllFilesFilter});
    // The dialog adds the extension itself, so that its question whether to replace a file is about the
    // file that will be written.
    dialog.setDefaultSuffix(SuffixOf(kCsvFilter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

void SetListFileChooser(ListFileChooser chooser) {
    Chooser() = std::move(chooser);
}

ListFileTarget ListFileTargetFor(const ChosenListFile& chosen) {
    if (chosen.path.isEmpty())
        return {};
    const QString suffix = SuffixOf(chosen.filter);
    if (suffix.isEmpty()) {
        const bool json = chosen.path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
        return {chosen.path, json ? ListFileFormat::Json : ListFileFormat::Csv};
    }
    const ListFileFormat format = chosen.filter == kJsonFilter ? ListFileFormat::Json : ListFileFormat::Csv;
    if (!QFileInfo(chosen.path).suffix().isEmpty())
        return {chosen.path, format};
    // "list." has no extension yet: its dot is kept, not doubled.
    return {chosen.path.endsWith(u'.') ? chosen.path + suffix : chosen.path + u'.' + suffix, format};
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
