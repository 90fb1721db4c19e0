/*
 * Works out where the device grid puts a cell's warning icon and text, and how wide a text is. The
 * icon, the text area and the "…" cut all leave the same margin, so a width from GridTextGauge
 * matches what gets painted.
 */
#include "grid/grid_text_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace zeltra::gui {

namespace {

constexpr int kWarningIconSize = 16;

int WarningIconSide(int rowHeight) {
    // The icon leaves 2 pixels above and below it: a 14-pixel row gives a 10-pixel icon, a
    // 20-pixel row the full 16, and a row of 4 pixels or fewer gives none.
    return std::max(0, std::min(kWarningIconSize, rowHeight - 4));
}

} // namespace

QRect GridWarningIconRect(const QRect& cell) {
    const int side = WarningIconSide(cell.height());
    return {cell.left() + kGridTextMargin, cell.top() + (cell.height() - side) / 2, side, side};
}

int GridWarningIconRoom(int rowHeight) {
    return kGridTextMargin + WarningIconSide(rowHeight);
}

QRect GridTextRect(const QRect& cell) {
    return cell.adjusted(kGridTextMargin, 0, -kGridTextMargin, 0);
}

QString GridShownText(const QString& text, const QFontMetrics& metrics, int cellWidth) {
    return metrics.elidedText(text, Qt::ElideRight, cellWidth - 2 * kGridTextMargin);
}

GridTextGauge::GridTextGauge(const QFont& font) : m_metrics(font) {
    for (std::size_t code = 0; code < m_latin1Advance.size(); ++code)
        m_latin1Advance[code] = m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(code)));
}

int GridTextGauge::textWidth(const QString& text) const {
    qreal width = 0;
    for (const QChar c : text) {
        // A character past the 256-entry table drops the partial sum, and the whole text is
        // measured at once.
        if (c.unicode() >= m_latin1Advance.size())
            return static_cast<int>(std::ceil(m_metrics.horizontalAdvance(text))) + 1;
        width += m_latin1Advance[c.unicode()];
    }
    // One pixel for the rounding of the painted text.
    return static_cast<int>(std::ceil(width)) + 1;
}

} // namespace zeltra::gui
