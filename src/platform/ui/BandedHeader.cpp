/*
 * Paints a grid's column header, with an optional row of band captions above the column captions,
 * and the summary footer below the rows, and handles mouse input in the header. Rectangles are
 * worked out afresh from the grid's visible columns and the header's section positions, so
 * scrolling and resizing need no bookkeeping here. Room in a caption cell is handed out from the
 * right: the filter arrow, then the sort arrow, then the caption, with each helper built on the
 * one before. Painting and hit testing share these helpers and so agree. The one piece of mouse
 * state is a flag that ties a press on a filter arrow to its release.
 */
#include "platform/ui/BandedHeader.h"

#include "platform/ui/GridView.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

namespace {

// A raised cell: light edge top and left, dark edge bottom and right.
void drawRaised(QPainter *p, const QRect &r, const QColor &background)
{
    // The dark edges are drawn last, so they take the two corners they share with the light ones,
    // bottom left and top right.
    p->fillRect(r, background);
    p->setPen(background.lighter(125));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(background.darker(150));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
}

// The sunken box of a footer summary inside its cell.
QRect summaryBox(const QRect &cell)
{
    // A cell of 100 by 24 pixels gives a box of 97 by 18.
    return cell.adjusted(1, 3, -2, -3);
}

// Highlight of the drop-down arrow of a column the operator filtered.
const QColor kFilteredButton(0x3A, 0x6E, 0xA5);

// The base is 2 * half wide and the height follows from it: half 3 gives a height of 2, half 4
// gives 3. With half 4 and a centre at y 10, a downward triangle has its base at 9 and its tip at
// 12. The painter is left without a pen and with the triangle's brush, so later drawing must set
// its own.
void drawTriangle(QPainter *p, const QPoint &centre, int half, bool down, const QColor &colour)
{
    const int h = std::max(2, half / 2 + 1);
    QPolygon triangle;
    if (down)
        triangle << QPoint(centre.x() - half, centre.y() - h / 2) << QPoint(centre.x() + half, centre.y() - h / 2)
                 << QPoint(centre.x(), centre.y() - h / 2 + h);
    else
        triangle << QPoint(centre.x() - half, centre.y() + h / 2) << QPoint(centre.x() + half, centre.y() + h / 2)
                 << QPoint(centre.x(), centre.y() + h / 2 - h);
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->drawPolygon(triangle);
}

// Room left and right of a caption inside its cell.
constexpr int kCaptionMargin = 4;

// Sets its own font and pen, so it does not depend on what was drawn before it.
void drawCaption(QPainter *p, const QRect &r, const QString &text, const GridStyle &style, Qt::Alignment align)
{
    if (text.isEmpty())
        return;
    p->setFont(style.font);
    p->setPen(style.resolvedTextColor());
    const QRect inner = r.adjusted(kCaptionMargin, 0, -kCaptionMargin, 0);
    // a caption with line breaks shows one line under the other
    QStringList lines = text.split(u'\n');
    // Shortened line by line, so a long line gets its own ellipsis and the shorter ones stay
    // whole.
    for (QString &line : lines)
        line = QFontMetrics(style.font).elidedText(line, Qt::ElideRight, inner.width());
    // The single-line flag turns line breaks into spaces, so it must be left out once there is
    // more than one line.
    p->drawText(inner, int(align | Qt::AlignVCenter) | (lines.size() == 1 ? Qt::TextSingleLine : 0),
                lines.join(u'\n'));
}

} // namespace

BandedHeader::BandedHeader(GridView *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(8);
}

// This height is also the y offset of the caption row; at 0 the header collapses to captions
// alone. It is measured with the grid-wide band style, so a band's own style does not change it.
int BandedHeader::bandRowHeight() const
{
    if (m_grid->bandCount() == 0)
        return 0;
    return QFontMetrics(m_grid->elementStyle(GridElement::BandHeader).font).height() + 8;
}

int BandedHeader::columnRowHeight() const
{
    // as tall as the caption with the most lines
    qsizetype lines = 1;
    for (const GridColumn *column : m_grid->visibleColumns())
        lines = std::max(lines, column->caption().count(u'\n') + 1);
    // With a font height of 16, a two-line caption makes the row 16 * 2 + 8 = 40 pixels high.
    return QFontMetrics(m_grid->elementStyle(GridElement::Header).font).height() * int(lines) + 8;
}

QSize BandedHeader::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), bandRowHeight() + columnRowHeight());
}

// Without bands the height is 0, so no point inside the header counts as the band row.
bool BandedHeader::inBandRow(const QPoint &pos) const
{
    return pos.y() < bandRowHeight();
}

QRect BandedHeader::filterButtonRect(int logicalIndex) const
{
    // The index may be -1, which logicalIndexAt gives past the last section; an empty rectangle is
    // the answer then.
    if (!m_grid->isColumnFiltering() || logicalIndex < 0 || isSectionHidden(logicalIndex)
        || !m_grid->columnForSection(logicalIndex))
        return {};
    const int size = sectionSize(logicalIndex);
    const int width = 13;
    // Clear of the resize grip at the section's right edge.
    if (size < width + 16)
        return {};
    // A section at x 100 and 80 wide gets its button on pixels 163 to 175, leaving 176 to 179 free
    // for resizing.
    const int right = sectionViewportPosition(logicalIndex) + size - 4;
    const int top = bandRowHeight() + 3;
    return QRect(right - width, top, width, columnRowHeight() - 6);
}

QRect BandedHeader::sortArrowRect(int logicalIndex) const
{
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex)
        return {};
    const QRect button = filterButtonRect(logicalIndex);
    const int left = sectionViewportPosition(logicalIndex);
    // The last pixel the arrow may use, inclusive: just left of the filter button, or the
    // section's own last pixel.
    const int right = button.isEmpty() ? left + sectionSize(logicalIndex) - 1 : button.left() - 1;
    // With 24 pixels or fewer the arrow is dropped, which leaves the room to the caption.
    if (right - left + 1 <= 24)
        return {};
    return QRect(right - 12, bandRowHeight(), 10, columnRowHeight());
}

// The sort arrow is asked first because it lies left of the filter button. The result is an
// inclusive pixel: for a section at x 100 and 80 wide it is 149 with both arrows, 162 with the
// filter button alone and 179 with neither.
int BandedHeader::captionRoomRight(int logicalIndex) const
{
    const QRect arrow = sortArrowRect(logicalIndex);
    if (!arrow.isEmpty())
        return arrow.left() - 1;
    const QRect button = filterButtonRect(logicalIndex);
    if (!button.isEmpty())
        return button.left() - 1;
    return sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex) - 1;
}

// A section of the minimum 8 pixels has no room for arrows, and the margins of 4 on both sides
// leave a width of 0.
QRect BandedHeader::captionRect(int logicalIndex) const
{
    const int left = sectionViewportPosition(logicalIndex);
    const QRect room(QPoint(left, bandRowHeight()), QPoint(captionRoomRight(logicalIndex), height() - 1));
    return room.adjusted(kCaptionMargin, 0, -kCaptionMargin, 0);
}

QRect BandedHeader::bandCaptionRect(int band) const
{
    const QRect r = bandRect(band);
    return r.isEmpty() ? r : r.adjusted(kCaptionMargin, 0, -kCaptionMargin, 0);
}

int BandedHeader::filterButtonAt(const QPoint &pos) const
{
    if (!m_grid->isColumnFiltering() || inBandRow(pos))
        return -1;
    const int section = logicalIndexAt(pos);
    // Section -1 has an empty button rectangle, which contains no point, so it needs no test of
    // its own.
    return filterButtonRect(section).contains(pos) ? section : -1;
}

QRect BandedHeader::bandRect(int band) const
{
    // The span runs from the leftmost to the rightmost visible column of the band, and covers
    // whatever lies between them. Columns at 0 (50 wide) and 50 (70 wide) give left 0 and width
    // 120. If no visible column belongs to the band, the start values stay crossed and the result
    // is empty.
    int left = INT_MAX;
    int right = INT_MIN;
    for (GridColumn *column : m_grid->visibleColumns()) {
        if (column->band() != band)
            continue;
        const int x = sectionViewportPosition(column->modelColumn());
        left = std::min(left, x);
        right = std::max(right, x + sectionSize(column->modelColumn()));
    }
    if (left > right)
        return {};
    return QRect(left, 0, right - left, bandRowHeight());
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const GridStyle style = m_grid->elementStyle(GridElement::Header);
    // The strip above the caption row is left to paintEvent, which draws the bands over it.
    const QRect r = rect.adjusted(0, bandRowHeight(), 0, 0);
    painter->save();
    drawRaised(painter, r, style.background);
    GridColumn *column = m_grid->columnForSection(logicalIndex);
    // The filter's drop-down arrow at the right edge, highlighted while the
    // column is filtered.
    const int shift = rect.left() - sectionViewportPosition(logicalIndex);
    // The helpers answer in viewport positions, while rect says where to paint. For a section at x
    // 100 painted at x 0 the shift is -100; where the two agree it is 0.
    const QRect button = filterButtonRect(logicalIndex).translated(shift, 0);
    if (column && !button.isEmpty()) {
        const bool filtered = m_grid->filter()->columnCriterion(column->fieldName()) != nullptr;
        if (filtered)
            painter->fillRect(button, kFilteredButton);
        else
            drawRaised(painter, button, style.background);
        drawTriangle(painter, button.center() + QPoint(1, 1), 3, true,
                     filtered ? QColor(Qt::white) : style.resolvedTextColor());
    }
    // The sort arrow, left of the filter's.
    const QRect arrow = sortArrowRect(logicalIndex).translated(shift, 0);
    if (!arrow.isEmpty())
        drawTriangle(painter, arrow.center(), 4, sortIndicatorOrder() == Qt::DescendingOrder,
                     style.background.darker(220));
    QRect captionRect = r;
    captionRect.setRight(captionRoomRight(logicalIndex) + shift);
    if (column)
        drawCaption(painter, captionRect, column->caption(), style, Qt::AlignLeft);
    painter->restore();
}

void BandedHeader::paintEvent(QPaintEvent *event)
{
    // The sections are painted first, since the band cells below go over the tops of them.
    QHeaderView::paintEvent(event);

    QPainter p(viewport());
    // The area past the last column is left plain.
    const int end = length() - offset();
    // With sections 500 long in total, a scroll offset of 120 and a viewport of 600, the columns
    // end at 380 and the last 220 pixels are filled.
    if (end < viewport()->width())
        p.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()),
                   m_grid->elementStyle(GridElement::Header).background);

    const int bandHeight = bandRowHeight();
    if (bandHeight == 0)
        return;
    const GridStyle sheetStyle = m_grid->elementStyle(GridElement::BandHeader);
    // Columns outside every band get an empty band cell each.
    for (GridColumn *column : m_grid->visibleColumns()) {
        if (column->band() >= 0 && column->band() < m_grid->bandCount())
            continue;
        const int section = column->modelColumn();
        drawRaised(&p, QRect(sectionViewportPosition(section), 0, sectionSize(section), bandHeight),
                   sheetStyle.background);
    }
    for (int band = 0; band < m_grid->bandCount(); ++band) {
        const QRect r = bandRect(band);
        if (r.isEmpty())
            continue;
        // A band without a style of its own gives a null pointer and takes the grid-wide one.
        const GridStyle *own = m_grid->bandHeaderStyle(band);
        const GridStyle &style = own ? *own : sheetStyle;
        drawRaised(&p, r, style.background);
        drawCaption(&p, r, m_grid->bandCaption(band), style, Qt::AlignHCenter);
    }
}

void BandedHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (inBandRow(pos))
        return; // bands are not resized or clicked
    if (event->button() == Qt::LeftButton) {
        const int section = filterButtonAt(pos);
        if (section >= 0) {
            // The arrow is not a click on the caption: no sorting.
            m_filterButtonPressed = true;
            // The flag is already set at this point, because a slot may open a popup with its own
            // event loop, and the release could arrive inside it.
            Q_EMIT filterButtonClicked(section);
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

// The base class did not see the press on the arrow, so it must not see the matching release
// either, wherever the mouse is by then.
void BandedHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_filterButtonPressed) {
        m_filterButtonPressed = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void BandedHeader::mouseMoveEvent(QMouseEvent *event)
{
    // The base class would show its resize cursor near section edges here. With a button held the
    // move still goes through, so a resize begun in the caption row goes on when the mouse strays
    // into the band row.
    if (event->buttons() == Qt::NoButton && inBandRow(event->position().toPoint())) {
        viewport()->unsetCursor();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

// The second press of a quick double click arrives here, so the filter arrow does not signal
// twice.
void BandedHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (inBandRow(event->position().toPoint()) || filterButtonAt(event->position().toPoint()) >= 0)
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

GridFooter::GridFooter(GridView *grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("footer"));
}

QSize GridFooter::sizeHint() const
{
    const int h = QFontMetrics(m_grid->elementStyle(GridElement::Footer).font).height() + 10;
    // The height is what counts; 100 is a nominal width.
    return QSize(100, h);
}

// Position and width come from the grid's header, which keeps the footer in step with scrolling
// and column resizing.
QRect GridFooter::cellRect(int logicalSection) const
{
    const QHeaderView *header = m_grid->horizontalHeader();
    return QRect(header->sectionViewportPosition(logicalSection), 0, header->sectionSize(logicalSection), height());
}

QRect GridFooter::textRect(int logicalSection) const
{
    return summaryBox(cellRect(logicalSection)).adjusted(3, 0, -3, 0);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    const GridStyle style = m_grid->elementStyle(GridElement::Footer);
    QPainter p(this);
    p.fillRect(rect(), style.background);
    p.setPen(style.background.darker(150));
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setFont(style.font);
    const QFontMetrics fm(style.font);
    for (GridColumn *column : m_grid->visibleColumns()) {
        if (column->summaryKind() == SummaryKind::None)
            continue;
        // A sunken box per summary, as footers of desktop grids have.
        const QRect box = summaryBox(cellRect(column->modelColumn()));
        // Columns scrolled out of view are skipped before their text is fetched.
        if (box.right() < 0 || box.left() > width())
            continue;
        p.fillRect(box, style.background);
        p.setPen(style.background.darker(160));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(style.background.lighter(130));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        const QString text = m_grid->footerText(column->fieldName());
        Qt::Alignment align = column->alignment() & Qt::AlignHorizontal_Mask;
        // A column with no horizontal alignment of its own is aligned by content: sums, counts and
        // averages go right, and other kinds go right when their value is a number, left when it
        // is text or a date.
        if (!align) {
            const SummaryKind kind = column->summaryKind();
            const QVariant v = m_grid->footerValue(column->fieldName());
            const bool number = kind == SummaryKind::Sum || kind == SummaryKind::Count
                || kind == SummaryKind::Average || v.typeId() == QMetaType::Double
                || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            align = number ? Qt::AlignRight : Qt::AlignLeft;
        }
        p.setPen(style.resolvedTextColor());
        const QRect inner = textRect(column->modelColumn());
        p.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, inner.width()));
    }
}

} // namespace platform::ui
