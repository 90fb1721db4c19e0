#pragma once

// "Save report...": the records of a run written to a file the user names, JSON when the name ends in
// ".json", CSV otherwise. A file that cannot be written is said so in a box; nothing is kept half written.

#include "report/run_report.h"

#include <vector>

class QWidget;

namespace zeltra::gui {

// Asks for the file and writes the records there. True when the report was written.
bool SaveReport(QWidget* parent, const std::vector<ReportRecord>& records);

} // namespace zeltra::gui
