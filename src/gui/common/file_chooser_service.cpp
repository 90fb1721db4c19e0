/*
 * Routes every file dialog through ChooseFile. An installed interceptor answers in place of any
 * dialog. Otherwise, opens use the static open dialog, saves with extensionFor use a dialog whose
 * default suffix follows the selected type, and other saves use the static save dialog.
 */
#include "common/file_chooser_service.h"

#include <utility>

namespace zeltra::gui {

namespace {

// A function-local static, made on first use, holds the one interceptor; when it is empty, real
// dialogs are shown.
FileChooserInterceptor& Interceptor() {
    static FileChooserInterceptor interceptor;
    return interceptor;
}

// The save dialog that adds the chosen type's extension itself, so that its question whether to replace
// a file is about the file that will be written.
ChosenFile ChooseSaveFileWithExtension(const FileChooserRequest& request) {
    QFileDialog dialog(request.parent);
    dialog.setOptions(request.options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    // The first filter is the one selected at the start; with no filters, value(0) gives an empty
    // text.
    dialog.setDefaultSuffix(request.extensionFor(request.filters.value(0)));
    // The suffix follows each type the user picks. The captured dialog and request live until exec
    // returns here.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &request](const QString& filter) {
                         dialog.setDefaultSuffix(request.extensionFor(filter));
                     });
    // Cancelling, or accepting with nothing selected, gives an empty path and filter.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

} // namespace

ChosenFile ChooseFile(const FileChooserRequest& request) {
    if (Interceptor())
        return Interceptor()(request);
    const QString filter = request.filters.join(QStringLiteral(";;"));
    ChosenFile chosen;
    if (request.choice == FileChoice::Open)
        chosen.path = QFileDialog::getOpenFileName(request.parent, QString(), QString(), filter,
                                                   &chosen.filter, request.options);
    else if (request.extensionFor)
        chosen = ChooseSaveFileWithExtension(request);
    else
        chosen.path = QFileDialog::getSaveFileName(request.parent, QString(), QString(), filter,
                                                   &chosen.filter, request.options);
    return chosen;
}

void SetFileChooserInterceptor(FileChooserInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

} // namespace zeltra::gui
