/*
 * Stands in for the save-file dialog with an interceptor that answers with the given path, clicks
 * the button, then reads the written file back as lines; a scope guard clears the interceptor on
 * every return.
 */
#include "saved_report.h"

#include "common/file_chooser_service.h"

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace zeltra::test {

QStringList SavedReportLines(QAbstractButton& button, const QString& path) {
    gui::SetFileChooserInterceptor([&path](const gui::FileChooserRequest&) {
        return gui::ChosenFile{path, {}};
    });
    const auto restoreChooser = qScopeGuard([] { gui::SetFileChooserInterceptor({}); });
    QTest::mouseClick(&button, Qt::LeftButton);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression kTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ,"));
    // Starts at 1 so the header stays as written; a matching line keeps what follows its first
    // comma, so a line "time,ok" becomes "ok".
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!kTime.match(lines[i]).hasMatch())
            lines[i] = QStringLiteral("no time: ") + lines[i];
        else
            lines[i] = lines[i].mid(lines[i].indexOf(QLatin1Char(',')) + 1);
    }
    return lines;
}

} // namespace zeltra::test
