#include "grid/grid_header.h"

#include "grid/grid_text_layout.h"

#include <QPainter>

namespace zeltra::gui {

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
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GridHeader::setSortDescending(bool descending) {
    m_sortDescending = descending;
    viewport()->update();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base drawing leaves the painter clipped away; paint the title over it from a clean state.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (m_titlePaint(logicalIndex) != logic::CellPaint::SortHeader)
        return;
    painter->save();
    // The right and bottom pixels stay the section's border.
    painter->fillRect(rect.adjusted(0, 0, -1, -1), QColor(kInactiveCaptionGradient));
    painter->setPen(Qt::black);
    const QRect titleRoom = rect.adjusted(0, 0, -kSortArrowRoom, 0);
    painter->drawText(GridTextRect(titleRoom), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      GridShownText(model()->headerData(logicalIndex, orientation()).toString(),
                                    fontMetrics(), titleRoom.width()));
    paintSortArrow(painter, rect);
    painter->restore();
}

void GridHeader::paintSortArrow(QPainter* painter, const QRect& rect) const {
    // A small triangle at the right: pointing up while ascending, down while descending.
    const qreal half = kSortArrowWidth / 2.0;
    const qreal height = half + 1;
    const QPointF centre(rect.right() - kGridTextMargin - half, rect.center().y() + 0.5);
    const qreal tip = m_sortDescending ? centre.y() + height / 2 : centre.y() - height / 2;
    const qreal base = m_sortDescending ? centre.y() - height / 2 : centre.y() + height / 2;
    const QPointF triangle[] = {{centre.x() - half, base}, {centre.x() + half, base}, {centre.x(), tip}};
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawPolygon(triangle, 3);
}

} // namespace zeltra::gui
