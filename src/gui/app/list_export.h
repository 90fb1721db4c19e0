#pragma once

// "Export list...": where the listed devices go, in which format, and writing them there whole or not at
// all.

#include "common/file_chooser_service.h"

#include <QString>
#include <string_view>

class QWidget;

namespace zeltra::gui {

// Asks for the file to write (the file type chosen is one of the dialog's filters, as it shows them); an
// empty path when the user cancels.
ChosenFile ChooseListFile(QWidget* parent);

enum class ListFileFormat { Csv, Json };

struct ListFileTarget {
    QString path;
    ListFileFormat format = ListFileFormat::Csv;
    bool extended = false; // the extension was added after the dialog, to a name it did not show
};

// The file type chosen decides the format: "CSV" or "JSON", and a name without an extension gets that
// type's; a name with an extension keeps it, whatever it is. "All files" goes by the name: JSON for a
// name ending in ".json" (any case), CSV for any other, with nothing added.
ListFileTarget ListFileTargetFor(const ChosenFile& chosen);

// Writes the file whole or not at all, and never in place of what is not a regular file, nor of a file
// the dialog did not name (an extended name that is there already). Empty on success, else why not.
QString SaveListFile(const ListFileTarget& target, std::string_view content);

} // namespace zeltra::gui
