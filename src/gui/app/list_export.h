#pragma once

// "Export list...": where the listed devices go, and writing them there whole or not at all.

#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace zeltra::gui {

// Asks for the file to write; an empty name when the user cancels. Tests put in their own.
using ListFileChooser = std::function<QString(QWidget* parent)>;
QString ChooseListFile(QWidget* parent);
// An empty chooser restores the file dialog.
void SetListFileChooser(ListFileChooser chooser);

// A name ending in ".json" (any case) takes JSON; any other name CSV.
bool ListFileWantsJson(const QString& path);

// Writes through a temporary file that replaces the target only once all of it is written, so a failure
// never leaves a half list behind. Empty on success, else why it failed.
QString SaveListFile(const QString& path, std::string_view content);

} // namespace zeltra::gui
