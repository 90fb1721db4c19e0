#include "app/grid_header.h"

#include <QPainter>

namespace zeltra {

namespace {
// The system's inactive caption gradient colour, which the sort column's title has always shown.
constexpr QRgb kInactiveCaptionGradient = qRgb(0xD7, 0xE4, 0xF2);
} // namespace

GridHeader::GridHeader(TitlePaint titlePaint, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_titlePaint(std::move(titlePaint)) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // The design's port column is 27 pixels wide.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base drawing leaves the painter clipped away; paint the title over it from a clean state.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (m_titlePaint(logicalIndex) != CellPaint::SortHeader)
        return;
    painter->save();
    // The right and bottom pixels stay the section's border.
    painter->fillRect(rect.adjusted(0, 0, -1, -1), QColor(kInactiveCaptionGradient));
    painter->setPen(Qt::black);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, orientation()).toString());
    painter->restore();
}

} // namespace zeltra
