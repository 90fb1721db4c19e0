/*
 * A flat, underlined "Why?" button that holds the last search's hearing. searchStarted clears and
 * hides it, searchEnded stores the hearing, and devicesListed shows the button only when nothing
 * was listed and DiagnosisLines has lines. A click shows those lines in an information box.
 */
#include "app/why_link.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "discovery/search_diagnosis.h"

#include <QFont>
#include <QStringList>

namespace zeltra::gui {

WhyLink::WhyLink(QWidget* parent) : QPushButton(QStringLiteral("Why?"), parent) {
    setObjectName(QStringLiteral("WhyLink"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // A link, not a button: the palette's link colour, underlined, no frame.
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"));
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    hide();
    connect(this, &QPushButton::clicked, this, &WhyLink::showReasons);
}

void WhyLink::searchStarted() {
    // The hearing is emptied so that a later devicesListed cannot show the reasons from the
    // previous search.
    m_hearing = {};
    hide();
}

void WhyLink::searchEnded(SearchHearing hearing) {
    m_hearing = std::move(hearing);
}

void WhyLink::devicesListed(bool none) {
    // The hearing is kept rather than its lines, so the lines are made again on each click.
    setVisible(none && !DiagnosisLines(m_hearing).empty());
}

void WhyLink::showReasons() {
    QStringList lines;
    for (const std::string& line : DiagnosisLines(m_hearing))
        lines << ToQString(line);
    // The packs pad captions; the title takes the words alone.
    ShowMessageBox({parentWidget(), lines.join(QLatin1Char('\n')), text().trimmed(), QMessageBox::Information,
                    QMessageBox::Ok});
}

} // namespace zeltra::gui
