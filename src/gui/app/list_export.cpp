#include "app/list_export.h"

#include "common/qt_text.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "util/replace_file.h"

#include <QFileInfo>
#include <optional>

namespace zeltra::gui {

namespace {

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");

QString AllFilesFilter() {
    return QStringLiteral("%1 (*)").arg(ToQString(Text(ItemStringEntry::AllFiles)));
}

// The extension a file type adds to a bare name; none for "All files".
QString SuffixOf(const QString& filter) {
    if (filter == kCsvFilter)
        return QStringLiteral("csv");
    if (filter == kJsonFilter)
        return QStringLiteral("json");
    return {};
}

// A name ending in .csv or .json says itself what it holds, whatever file type the dialog showed.
std::optional<ListFileFormat> FormatNamedBy(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return ListFileFormat::Csv;
    if (suffix.compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0)
        return ListFileFormat::Json;
    return std::nullopt;
}

} // namespace

ChosenFile ChooseListFile(QWidget* parent) {
    FileChooserRequest request;
    request.parent = parent;
    request.choice = FileChoice::Save;
    request.filters = {kCsvFilter, kJsonFilter, AllFilesFilter()};
    request.extensionFor = SuffixOf;
    return ChooseFile(request);
}

ListFileTarget ListFileTargetFor(const ChosenFile& chosen) {
    if (chosen.path.isEmpty())
        return {};
    if (const std::optional<ListFileFormat> named = FormatNamedBy(chosen.path))
        return {chosen.path, *named};
    const QString suffix = SuffixOf(chosen.filter);
    if (suffix.isEmpty())
        return {chosen.path, ListFileFormat::Csv};
    const ListFileFormat format = chosen.filter == kJsonFilter ? ListFileFormat::Json : ListFileFormat::Csv;
    if (!QFileInfo(chosen.path).suffix().isEmpty())
        return {chosen.path, format};
    // "list." has no extension yet: its dot is kept, not doubled.
    return {chosen.path.endsWith(u'.') ? chosen.path + suffix : chosen.path + u'.' + suffix, format, true};
}

QString SaveListFile(const ListFileTarget& target, std::string_view content) {
    // The dialog asked whether to replace the name it showed, not the one the extension made.
    const QFileInfo existing(target.path);
    if (target.extended && (existing.exists() || existing.isSymLink()))
        return target.path + QStringLiteral(" already exists");
    std::string error;
    if (!ReplaceFileContent(ToBytes(target.path), content, error))
        return ToQString(error);
    return {};
}

} // namespace zeltra::gui
