#pragma once

// Where the device grid puts its texts: a small margin inside every cell and title, "…" for a text its
// cell cuts, room for the sort arrow beside a title. The cell painting, the title row and the column
// widths share these, so that a column wide enough by the widths' reckoning shows its text whole.

#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <array>

namespace zeltra::gui {

// Pixels between a cell's border and its text, on the left and on the right.
inline constexpr int kGridTextMargin = 4;
// Width of the sort arrow and the gap before it, at the right of the sort column's title.
inline constexpr int kSortArrowWidth = 7;
inline constexpr int kSortArrowRoom = kSortArrowWidth + kGridTextMargin;

// The warning icon of a warned row's first cell: a square at the cell's left, its text after it.
QRect GridWarningIconRect(const QRect& cell);
// What the icon adds to the width the first column needs.
int GridWarningIconRoom(int rowHeight);

// The part of a cell its text is drawn in.
QRect GridTextRect(const QRect& cell);
// The text as a cell of that width shows it: whole, or cut with "…" at the end.
QString GridShownText(const QString& text, const QFontMetrics& metrics, int cellWidth);

// An upper bound of the width a text needs, from the advance of each character. Measuring each of
// thousands of cells exactly would cost as much as filling the grid; a Latin-1 text is summed from a
// table, anything else measured whole.
class GridTextGauge final {
public:
    explicit GridTextGauge(const QFont& font);
    int textWidth(const QString& text) const;
    // Text and margins: what a cell needs to show it whole.
    int cellWidth(const QString& text) const { return textWidth(text) + 2 * kGridTextMargin; }
    // A title has room for the sort arrow too, so that a column keeps its width whatever it is sorted by.
    int titleWidth(const QString& text) const { return cellWidth(text) + kSortArrowRoom; }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 256> m_latin1Advance{};
};

} // namespace zeltra::gui
