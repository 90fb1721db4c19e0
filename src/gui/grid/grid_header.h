#pragma once

#include "logic/grid_selection.h"

#include <QHeaderView>
#include <functional>

namespace zeltra::gui {

// The title row of the device grid: clickable titles, user column sizing, and the sort column's title
// painted in the inactive-caption colour with an arrow for the direction.
class GridHeader final : public QHeaderView {
    Q_OBJECT

public:
    using TitlePaint = std::function<logic::CellPaint(int col)>;

    GridHeader(TitlePaint titlePaint, QWidget* parent);

    // The direction the sort column's arrow shows.
    void setSortDescending(bool descending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintSortArrow(QPainter* painter, const QRect& rect) const;

    TitlePaint m_titlePaint;
    bool m_sortDescending = false;
};

} // namespace zeltra::gui
