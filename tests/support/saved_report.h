#pragma once

// Presses a "Save report..." button with the save-file dialog answered by path, and reads what was written.

#include <QString>
#include <QStringList>

class QAbstractButton;

namespace zeltra::test {

// The CSV report's lines: the header as written, then each record without its first field, the time,
// which must be an ISO 8601 UTC time (else the line reads "no time: " and the record). Empty when no
// file was written.
QStringList SavedReportLines(QAbstractButton& button, const QString& path);

} // namespace zeltra::test
