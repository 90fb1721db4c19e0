#include "common/save_report.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"

#include <QDir>
#include <QFileDialog>
#include <utility>

namespace zeltra::gui {

namespace {

ReportFileChooser& Chooser() {
    static ReportFileChooser chooser = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    };
    return chooser;
}

} // namespace

void SetReportFileChooser(ReportFileChooser chooser) {
    Chooser() = std::move(chooser);
}

bool SaveReport(QWidget* parent, const std::vector<ReportRecord>& records) {
    const QString path = Chooser()(
        parent,
        QStringLiteral("CSV (*.csv);;JSON (*.json);;%1 (*)").arg(ToQString(Text(ItemStringEntry::AllFiles))));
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
