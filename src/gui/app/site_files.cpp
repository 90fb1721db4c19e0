#include "app/site_files.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/message_entries.h"

#include <QDir>
#include <QInputDialog>

namespace zeltra::gui {

namespace {

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

QString AllFilesFilter() {
    return QStringLiteral("%1 (*)").arg(Item(ItemStringEntry::AllFiles));
}

QString SiteFilter() {
    return QStringLiteral("%1 (*.json)").arg(Item(ItemStringEntry::SiteFiles));
}

} // namespace

ChosenFile ChooseSiteFile(QWidget* parent, FileChoice choice) {
    FileChooserRequest request;
    request.parent = parent;
    request.choice = choice;
    request.filters = {SiteFilter(), AllFilesFilter()};
    if (choice == FileChoice::Save)
        request.extensionFor = [](const QString& filter) {
            return filter == SiteFilter() ? QStringLiteral("json") : QString();
        };
    return ChooseFile(request);
}

std::optional<QString> AskSiteName(QWidget* parent, const QString& offered) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(Item(ItemStringEntry::ProgramName));
    dialog.setLabelText(Item(ItemStringEntry::SiteName));
    dialog.setTextValue(offered);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void ShowFileError(QWidget* parent, const QString& path, const QString& reason) {
    ShowMessageBox(
        {parent,
         QStringLiteral("%1\n%2\n%3")
             .arg(ToQString(Text(MessageEntry::FileError)), QDir::toNativeSeparators(path), reason),
         Item(ItemStringEntry::Error), QMessageBox::Critical, QMessageBox::Ok});
}

} // namespace zeltra::gui
