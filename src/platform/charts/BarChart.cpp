/*
 * Turns a list of bars into a chart and draws the mark and label texts itself as items on top of
 * it. A change to the bars or to the mark mask goes through rebuild, which refills the bar set,
 * axes and texts from m_bars and ends in placeMarks. That step only moves, shows or hides existing
 * texts, so it also runs alone when the plot area changes. It pairs marks with bars by index, so
 * both lists must keep the same order.
 */
#include "platform/charts/BarChart.h"

#include "platform/LocaleFormats.h"
#include "platform/data/DisplayFormat.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace platform::charts {

namespace {

// Between a bar's label and the plot.
constexpr int kBarLabelGap = 12;

} // namespace

BarChart::BarChart(Orientation orientation, QWidget *parent)
    : QChartView(parent)
    , m_orientation(orientation)
{
    setRenderHint(QPainter::Antialiasing);
    QChart *c = chart();
    c->setLocalizeNumbers(true);
    c->setLocale(platform::LocaleFormats::locale());
    c->setBackgroundRoundness(0);
    c->legend()->setVisible(false);
    c->setAnimationOptions(QChart::NoAnimation);

    m_set = new QBarSet(QString());
    m_set->setColor(QColor(0x3A, 0x6E, 0xA5));
    if (orientation == Horizontal)
        m_series = new QHorizontalBarSeries;
    else
        m_series = new QBarSeries;
    m_series->append(m_set);
    c->addSeries(m_series);

    m_categories = new QBarCategoryAxis;
    m_values = new QValueAxis;
    m_values->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(m_categories, orientation == Horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(m_values, orientation == Horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // The series and the axis must both belong to the chart before they can be attached to each
    // other.
    m_series->attachAxis(m_categories);
    m_series->attachAxis(m_values);

    if (orientation == Horizontal)
        m_categories->setLabelsVisible(false);
    m_margins = c->margins();

    connect(c, &QChart::plotAreaChanged, this, &BarChart::placeMarks);
    rebuild();
}

BarChart::~BarChart() = default;

QString BarChart::title() const
{
    return chart()->title();
}

void BarChart::setTitle(const QString &title)
{
    chart()->setTitle(title);
}

bool BarChart::legendVisible() const
{
    return chart()->legend()->isVisible();
}

void BarChart::setLegendVisible(bool visible)
{
    chart()->legend()->setVisible(visible);
}

QString BarChart::seriesName() const
{
    return m_set->label();
}

void BarChart::setSeriesName(const QString &name)
{
    m_set->setLabel(name);
}

QColor BarChart::barColor() const
{
    return m_set->color();
}

void BarChart::setBarColor(const QColor &color)
{
    m_set->setColor(color);
}

void BarChart::setMarksVisible(bool visible)
{
    m_marksVisible = visible;
    placeMarks();
}

void BarChart::setMarksFormat(const QString &mask)
{
    m_marksFormat = mask;
    rebuild();
}

void BarChart::setMarksColor(const QColor &color)
{
    m_marksColor = color;
    for (QGraphicsSimpleTextItem *mark : std::as_const(m_marks))
        mark->setBrush(color);
}

void BarChart::clear()
{
    m_bars.clear();
    rebuild();
}

void BarChart::add(const QString &label, double value)
{
    m_bars.append({label, value});
    // Each call rebuilds the whole chart; for a long list setBars does it once.
    rebuild();
}

void BarChart::setBars(const QList<Bar> &bars)
{
    m_bars = bars;
    rebuild();
}

QString BarChart::markText(double value) const
{
    return m_marksFormat.isEmpty() ? platform::data::DisplayFormat::generalFloat(value)
                                   : platform::data::DisplayFormat::formatFloat(m_marksFormat, value);
}

void BarChart::rebuild()
{
    m_set->remove(0, m_set->count());
    m_categories->clear();
    // The texts are children of the chart. Deleting one also detaches it, and the list is emptied
    // right after so that placeMarks finds no dead pointer.
    qDeleteAll(m_marks);
    m_marks.clear();
    qDeleteAll(m_barLabels);
    m_barLabels.clear();

    QStringList labels;
    QList<qreal> values;
    // Starting both at 0 keeps the baseline in the range even when all values share one sign.
    double low = 0, high = 0;
    for (const Bar &bar : std::as_const(m_bars)) {
        // The category axis takes each label once: a repeated one gets a
        // blank behind it, which shows the same.
        QString label = bar.label;
        while (labels.contains(label))
            label += u' ';
        labels << label;
        values << bar.value;
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    m_categories->append(labels);
    m_set->append(values);
    // Room over the longest bar for its mark; an empty chart still has an axis.
    if (high == low)
        high = low + 1;
    const double span = high - low;
    // Values 100 and -50 give a span of 150 and a range from -62 to 118; positive values up to 100
    // give 0 to 112. A side without bars stays at 0. applyNiceNumbers then extends the range to
    // round ticks.
    m_values->setRange(low < 0 ? low - span * 0.08 : 0, high > 0 ? high + span * 0.12 : 0);
    m_values->applyNiceNumbers();

    for (const Bar &bar : std::as_const(m_bars)) {
        auto *mark = new QGraphicsSimpleTextItem(markText(bar.value), chart());
        mark->setBrush(m_marksColor);
        QFont font = mark->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        mark->setFont(font);
        m_marks << mark;
    }
    if (m_orientation == Horizontal) {
        int widest = 0;
        for (const Bar &bar : std::as_const(m_bars)) {
            auto *label = new QGraphicsSimpleTextItem(bar.label, chart());
            label->setFont(m_categories->labelsFont());
            label->setBrush(m_categories->labelsBrush());
            widest = std::max(widest, int(std::ceil(label->boundingRect().width())));
            m_barLabels << label;
        }
        // Starts from the saved margins, not the current ones, or the left margin would grow on
        // each rebuild. A widest label of 80 adds 92 to it.
        QMargins margins = m_margins;
        margins.setLeft(m_margins.left() + widest + kBarLabelGap);
        chart()->setMargins(margins);
    }
    placeMarks();
}

// Each mark just past the end of its bar, centred on it.
void BarChart::placeMarks()
{
    const QRectF plot = chart()->plotArea();
    for (int i = 0; i < m_marks.size(); ++i) {
        QGraphicsSimpleTextItem *mark = m_marks[i];
        const double value = m_bars[i].value;
        const QRectF box = mark->boundingRect();
        QPointF end;
        QPointF at;
        if (m_orientation == Horizontal) {
            // Category i lies at coordinate i, the middle of its bar; here the value runs along x,
            // in a vertical chart along y.
            end = chart()->mapToPosition(QPointF(value, i), m_series);
            at = value >= 0 ? QPointF(end.x() + 4, end.y() - box.height() / 2)
                            : QPointF(end.x() - 4 - box.width(), end.y() - box.height() / 2);
        } else {
            end = chart()->mapToPosition(QPointF(i, value), m_series);
            // y grows downwards, so a positive mark moves up by its own height: with the bar's end
            // at y 80 and a text 12 high it starts at 66, a negative one at 82.
            at = value >= 0 ? QPointF(end.x() - box.width() / 2, end.y() - box.height() - 2)
                            : QPointF(end.x() - box.width() / 2, end.y() + 2);
        }
        mark->setPos(at);
        // Before the first layout the plot may have no area and the mapping no finite result; the
        // mark then stays hidden until a later call.
        mark->setVisible(m_marksVisible && plot.isValid() && std::isfinite(at.x()) && std::isfinite(at.y()));
    }
    // each bar's label right-aligned left of the plot, centred on its bar
    for (int i = 0; i < m_barLabels.size(); ++i) {
        QGraphicsSimpleTextItem *label = m_barLabels[i];
        const QRectF box = label->boundingRect();
        const double centre = chart()->mapToPosition(QPointF(0, i), m_series).y();
        // Half the gap, 6, parts text and plot: with the plot starting at 120, a text 80 wide runs
        // from 34 to 114.
        label->setPos(plot.left() - kBarLabelGap / 2 - box.width(), centre - box.height() / 2);
        label->setVisible(plot.isValid() && std::isfinite(centre));
    }
}

QImage BarChart::render(const QSize &size)
{
    const bool hidden = !isVisible();
    if (hidden) {
        // A hidden widget is shown so that it gets its layout; the attribute must be set before
        // show to keep it off the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
    resize(size);
    // The chart lays itself out through posted events.
    QApplication::processEvents();
    chart()->resize(size);
    QApplication::processEvents();
    // Positions come from the finished layout, so the texts are placed once more before drawing.
    placeMarks();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    }
    if (hidden) {
        // Hides first and then clears the attribute, so that a later show reaches the screen. The
        // new size is kept.
        hide();
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    return image;
}

} // namespace platform::charts
