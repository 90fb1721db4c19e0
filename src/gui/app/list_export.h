#pragma once

// "Export list...": where the listed devices go, in which format, and writing them there whole or not at
// all.

#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace zeltra::gui {

// What the save dialog gave: the file name, and the file type chosen beside it (one of the dialog's
// filters, as it shows them).
struct ChosenListFile {
    QString path;
    QString filter;
};

// Asks for the file to write; an empty path when the user cancels. Tests put in their own.
using ListFileChooser = std::function<ChosenListFile(QWidget* parent)>;
ChosenListFile ChooseListFile(QWidget* parent);
// An empty chooser restores the file dialog.
void SetListFileChooser(ListFileChooser chooser);

enum class ListFileFormat { Csv, Json };

struct ListFileTarget {
    QString path;
    ListFileFormat format = ListFileFormat::Csv;
    bool extended = false; // the extension was added after the dialog, to a name it did not show
};

// The file type chosen decides the format: "CSV" or "JSON", and a name without an extension gets that
// type's; a name with an extension keeps it, whatever it is. "All files" goes by the name: JSON for a
// name ending in ".json" (any case), CSV for any other, with nothing added.
ListFileTarget ListFileTargetFor(const ChosenListFile& chosen);

// Writes the file whole or not at all, and never in place of what is not a regular file, nor of a file
// the dialog did not name (an extended name that is there already). Empty on success, else why not.
QString SaveListFile(const ListFileTarget& target, std::string_view content);

} // namespace zeltra::gui
