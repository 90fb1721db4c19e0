#pragma once

// Every file dialog of the program goes through here, so that tests can intercept and answer them.

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zeltra::gui {

enum class FileChoice { Open, Save };

struct FileChooserRequest {
    QWidget* parent = nullptr;
    FileChoice choice = FileChoice::Open;
    QStringList filters; // the file types, as the dialog lists them; the first is chosen at the start
    QFileDialog::Options options;
    // Save: the extension the dialog adds to a bare name for the file type chosen (none when it returns
    // an empty text). Unset: nothing is added.
    std::function<QString(const QString& filter)> extensionFor;
};

// The dialog's answer: the file named, empty when the user cancelled, and the file type chosen beside it.
struct ChosenFile {
    QString path;
    QString filter;
};

// Answers a request instead of showing a dialog.
using FileChooserInterceptor = std::function<ChosenFile(const FileChooserRequest&)>;

// Shows a modal file dialog (or hands the request to the interceptor) and returns what was chosen.
ChosenFile ChooseFile(const FileChooserRequest& request);

// Installs an interceptor; an empty one restores real dialogs.
void SetFileChooserInterceptor(FileChooserInterceptor interceptor);

} // namespace zeltra::gui
