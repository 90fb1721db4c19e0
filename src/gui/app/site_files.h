#pragma once

// The files of "Save site..." and "Compare with site...": their file dialogs and the site name asked
// before saving.

#include "common/file_chooser_service.h"

#include <QString>
#include <optional>

class QWidget;

namespace zeltra::gui {

// A site file to write (Save) or to read (Open): "Zeltra site (*.json)", or any file.
ChosenFile ChooseSiteFile(QWidget* parent, FileChoice choice);

// The name the site is saved under, offered as given; none when the user cancels.
std::optional<QString> AskSiteName(QWidget* parent, const QString& offered);

// The box of a file that could not be written: "File Error.", its path and why.
void ShowFileError(QWidget* parent, const QString& path, const QString& reason);

} // namespace zeltra::gui
