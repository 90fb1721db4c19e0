#pragma once

// The files of "Save site...", "Compare with site..." and "Handover report...": their file dialogs, the
// site name asked before saving, and the handover report written whole or not at all.

#include "common/file_chooser_service.h"
#include "listing/site_file.h"

#include <QString>
#include <optional>

class QWidget;

namespace zeltra::gui {

// A site file to write (Save) or to read (Open): "Zeltra site (*.json)", or any file.
ChosenFile ChooseSiteFile(QWidget* parent, FileChoice choice);

// The name the site is saved under, offered as given; none when the user cancels.
std::optional<QString> AskSiteName(QWidget* parent, const QString& offered);

// The handover report's file: a web page, or PDF.
ChosenFile ChooseHandoverFile(QWidget* parent);

// A name ending in ".pdf" (any case) gets PDF, any other the web page; the file is written whole or not
// at all, and never in place of what is not a regular file. Empty on success, else why not.
QString WriteHandoverReport(const QString& path, const Site& site, const Site* previous);

// The box of a file that could not be written: "File Error.", its path and why.
void ShowFileError(QWidget* parent, const QString& path, const QString& reason);

} // namespace zeltra::gui
