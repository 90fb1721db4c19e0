/*
 * Asks for a path in a save dialog offering CSV, JSON or any file, then writes the records there
 * with WriteReport. On failure it shows a warning with the file-error text, the path and
 * WriteReport's reason. The result tells whether the report was written.
 */
#include "common/save_report.h"

#include "common/file_chooser_service.h"
#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"

#include <QDir>

namespace zeltra::gui {

bool SaveReport(QWidget* parent, const std::vector<ReportRecord>& records) {
    FileChooserRequest request;
    request.parent = parent;
    request.choice = FileChoice::Save;
    request.filters = {QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON (*.json)"),
                       QStringLiteral("%1 (*)").arg(ToQString(Text(ItemStringEntry::AllFiles)))};
    const QString path = ChooseFile(request).path;
    // A cancelled dialog gives an empty path: nothing is written and no message is shown.
    if (path.isEmpty())
        return false;
    std::string error;
    if (WriteReport(ToBytes(path), records, error))
        return true;
    ShowMessageBox(
        {parent,
         QStringLiteral("%1\n%2\n%3")
             .arg(ToQString(Text(MessageEntry::FileError)), QDir::toNativeSeparators(path), ToQString(error)),
         ToQString(Text(ItemStringEntry::Warning)), QMessageBox::Warning, QMessageBox::Ok});
    return false;
}

} // namespace zeltra::gui
