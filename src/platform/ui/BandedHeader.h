#pragma once

#include <QHeaderView>
#include <QWidget>

namespace platform::ui {

class GridView;

// The column header of a GridView. In a banded grid it is twice as tall:
// the band captions on top, spanning their columns, the column captions
// below; both scroll horizontally with the grid.
class BandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit BandedHeader(GridView *grid);

    // Height of the band row (0 for a plain grid).
    int bandRowHeight() const;
    int columnRowHeight() const;
    QSize sizeHint() const override;
    // Where a band is drawn, in header coordinates (empty when hidden).
    QRect bandRect(int band) const;
    // The drop-down arrow at the right of a column caption, in viewport
    // coordinates; empty when the grid does not filter by column or the
    // column is too narrow for it.
    QRect filterButtonRect(int logicalIndex) const;
    // Where a column's caption text goes, in viewport coordinates: the
    // section less its edges, its filter arrow and its sort arrow.
    QRect captionRect(int logicalIndex) const;
    // Where a band's caption text goes, in header coordinates.
    QRect bandCaptionRect(int band) const;

Q_SIGNALS:
    // The operator clicked a column's drop-down arrow.
    void filterButtonClicked(int logicalIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool inBandRow(const QPoint &pos) const;
    int filterButtonAt(const QPoint &pos) const;
    // The sort arrow of the sorted column, in viewport coordinates.
    QRect sortArrowRect(int logicalIndex) const;
    int captionRoomRight(int logicalIndex) const;
    GridView *m_grid;
    bool m_filterButtonPressed = false;
};

// The footer row under a GridView's rows: one summary per column, aligned
// with and scrolled like the columns.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(GridView *grid);
    QSize sizeHint() const override;
    // Where a column's summary is drawn, in footer coordinates.
    QRect cellRect(int logicalSection) const;
    // Where a column's summary text goes inside its sunken box.
    QRect textRect(int logicalSection) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridView *m_grid;
};

} // namespace platform::ui
