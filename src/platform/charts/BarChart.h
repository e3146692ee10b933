#pragma once

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QAbstractBarSeries;
class QBarCategoryAxis;
class QBarSet;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace platform::charts {

// A chart of one bar series over Qt Charts: vertical bars (a month per bar)
// or horizontal ones (a product per bar), each with its label on the
// category axis and, optionally, its value written at its end ("marks")
// with a number mask ("#0.#0", Brazilian separators). No data is an empty
// chart, never an error.
//
//     BarChart *chart = new BarChart(BarChart::Vertical, pnlGraficoFaturamento);
//     chart->setTitle("Faturamento nos últimos 12 meses");
//     chart->setMarksFormat("#0.#0");
//     chart->setMarksColor(QColor(193, 132, 255));
//     chart->clear();
//     chart->add("jan/24", 1520.4);  // one per row, in order
class BarChart : public QChartView
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(bool LegendVisible READ legendVisible WRITE setLegendVisible)
    Q_PROPERTY(QString SeriesName READ seriesName WRITE setSeriesName)
    Q_PROPERTY(QColor BarColor READ barColor WRITE setBarColor)
    Q_PROPERTY(bool MarksVisible READ marksVisible WRITE setMarksVisible)
    Q_PROPERTY(QString MarksFormat READ marksFormat WRITE setMarksFormat)
    Q_PROPERTY(QColor MarksColor READ marksColor WRITE setMarksColor)
public:
    enum Orientation { Vertical, Horizontal };
    Q_ENUM(Orientation)

    struct Bar
    {
        QString label;
        double value = 0;
    };

    explicit BarChart(Orientation orientation = Vertical, QWidget *parent = nullptr);
    explicit BarChart(QWidget *parent) : BarChart(Vertical, parent) {}
    ~BarChart() override;

    Orientation orientation() const { return m_orientation; }

    QString title() const;
    void setTitle(const QString &title);
    bool legendVisible() const;
    void setLegendVisible(bool visible);
    QString seriesName() const;
    void setSeriesName(const QString &name);
    QColor barColor() const;
    void setBarColor(const QColor &color);
    bool marksVisible() const { return m_marksVisible; }
    void setMarksVisible(bool visible);
    // Number mask of the marks; empty: the value's plain text.
    QString marksFormat() const { return m_marksFormat; }
    void setMarksFormat(const QString &mask);
    QColor marksColor() const { return m_marksColor; }
    void setMarksColor(const QColor &color);

    void clear();
    void add(const QString &label, double value);
    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return m_bars; }
    int count() const { return int(m_bars.size()); }

    // The text of a bar's mark, and of the value axis' ticks.
    QString markText(double value) const;

    QAbstractBarSeries *series() const { return m_series; }
    QBarCategoryAxis *categoryAxis() const { return m_categories; }
    QValueAxis *valueAxis() const { return m_values; }
    // The marks as drawn (one per bar, hidden with the marks).
    QList<QGraphicsSimpleTextItem *> marks() const { return m_marks; }
    // A horizontal chart writes each bar's label left of it itself, every
    // one of them (the category axis would leave out every other label of a
    // long list); empty for a vertical chart, whose axis labels its bars.
    QList<QGraphicsSimpleTextItem *> barLabels() const { return m_barLabels; }

    // The chart drawn at a size, without showing it on screen.
    QImage render(const QSize &size);

private:
    void rebuild();
    void placeMarks();

    Orientation m_orientation;
    QAbstractBarSeries *m_series = nullptr;
    QBarSet *m_set = nullptr;
    QBarCategoryAxis *m_categories = nullptr;
    QValueAxis *m_values = nullptr;
    QList<Bar> m_bars;
    QList<QGraphicsSimpleTextItem *> m_marks;
    QList<QGraphicsSimpleTextItem *> m_barLabels;
    QMargins m_margins; // the chart's own, before the room of the bar labels
    bool m_marksVisible = true;
    QString m_marksFormat;
    QColor m_marksColor = Qt::black;
};

} // namespace platform::charts
