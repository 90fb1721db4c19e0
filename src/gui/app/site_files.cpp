/*
 * Offers the file and name dialogs for site files and handover reports, writes the report, and
 * shows file errors. Each chooser request lists its named filters first and an all-files filter
 * last. When saving, an extension callback maps the filter the user picked to an extension, with
 * an empty QString for the all-files filter. The report is built entirely in memory, as HTML or
 * PDF depending on the path's suffix, and written with ReplaceFileContent.
 */
#include "app/site_files.h"

#include "app/handover_pdf.h"
#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/message_entries.h"
#include "listing/handover_page.h"
#include "util/replace_file.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

namespace zeltra::gui {

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

QString AllFilesFilter() {
    return QStringLiteral("%1 (*)").arg(Item(ItemStringEntry::AllFiles));
}

QString SiteFilter() {
    return QStringLiteral("%1 (*.json)").arg(Item(ItemStringEntry::SiteFiles));
}

QString WebPageFilter() {
    return QStringLiteral("%1 (*.html)").arg(Item(ItemStringEntry::WebPages));
}

} // namespace

ChosenFile ChooseSiteFile(QWidget* parent, FileChoice choice) {
    FileChooserRequest request;
    request.parent = parent;
    request.choice = choice;
    request.filters = {SiteFilter(), AllFilesFilter()};
    // Only a save request sets extensionFor: the site filter maps to "json", and any other filter
    // maps to nothing.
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

ChosenFile ChooseHandoverFile(QWidget* parent) {
    FileChooserRequest request;
    request.parent = parent;
    request.choice = FileChoice::Save;
    request.filters = {WebPageFilter(), kPdfFilter, AllFilesFilter()};
    // Filters are compared by their text, so they must match the strings placed in filters
    // exactly; "PDF (*.pdf)" gives "pdf".
    request.extensionFor = [](const QString& filter) {
        if (filter == kPdfFilter)
            return QStringLiteral("pdf");
        return filter == WebPageFilter() ? QStringLiteral("html") : QString();
    };
    return ChooseFile(request);
}

QString WriteHandoverReport(const QString& path, const Site& site, const Site* previous) {
    // Any suffix other than pdf, in any letter case, gives HTML: "Report.PDF" is written as PDF,
    // while "report.htm" or a path with no suffix is written as HTML.
    const bool pdf = QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    // Either way the whole file is made in memory first and then put in place in one step.
    const QByteArray content =
        pdf ? HandoverPdf(site, previous) : QByteArray::fromStdString(HandoverHtml(site, previous));
    // Empty content is reported as the PDF not made, and the reason is returned to the caller
    // rather than shown; an empty return means success.
    if (content.isEmpty())
        return ToQString(Text(MessageEntry::PdfNotMade));
    std::string error;
    if (!ReplaceFileContent(ToBytes(path),
                            std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
                            error))
        return ToQString(error);
    return {};
}

// The message shows three lines: the file-error text, the path with native separators, and the
// reason.
void ShowFileError(QWidget* parent, const QString& path, const QString& reason) {
    ShowMessageBox(
        {parent,
         QStringLiteral("%1\n%2\n%3")
             .arg(ToQString(Text(MessageEntry::FileError)), QDir::toNativeSeparators(path), reason),
         Item(ItemStringEntry::Error), QMessageBox::Critical, QMessageBox::Ok});
}

} // namespace zeltra::gui
