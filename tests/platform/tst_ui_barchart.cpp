// The bar chart helper: bars in the order given with their labels, marks
// written the Brazilian way, a title, and an empty chart for no data;
// drawn off screen.

#include "platform/charts/BarChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QAbstractBarSeries>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>
#include <QtTest>

using platform::charts::BarChart;

// Fills BarChart objects with labelled values and checks them twice: as a model, through axes,
// series and texts, and as a picture, through the pixels and positions that render leaves.
// Positions are read after render, since they are compared with the size of the image just drawn.
// The declaration below lets Orientation travel in a QVariant, as the column of cases and its
// QFETCH need.
Q_DECLARE_METATYPE(BarChart::Orientation)

namespace {

// Pixels of a colour in the picture (give or take the antialiasing).
int pixelsOf(const QImage &image, const QColor &colour)
{
    // A pixel counts when red, green and blue each differ by less than 8; for the red value 40
    // that means 33 to 47. Edge pixels blended further than that are missed, so callers ask for a
    // generous minimum or for none at all.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8
                && std::abs(c.blue() - colour.blue()) < 8)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestBarChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsWithLabelsMarksAndTitle_data();
    void barsWithLabelsMarksAndTitle();
    void emptyDataIsAnEmptyChart();
    void everyProductIsLabelled();
};

void TestBarChart::barsWithLabelsMarksAndTitle_data()
{
    QTest::addColumn<BarChart::Orientation>("orientation");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("marks");
    // The pattern is written with a point for the decimals, the result with a comma. No grouping
    // is asked for, so 1520.4 becomes 1520,40.
    QTest::newRow("monthly value") << BarChart::Vertical << "#0.#0"
                                   << QStringList{"1520,40", "312,00", "9875,35"};
    // The comma in the pattern asks for thousands, shown as a point: 1520.4 becomes 1.520,400 and
    // 312 becomes 312,000.
    QTest::newRow("best-selling products") << BarChart::Horizontal << "#,##0.000"
                                           << QStringList{"1.520,400", "312,000", "9.875,350"};
}

void TestBarChart::barsWithLabelsMarksAndTitle()
{
    QFETCH(BarChart::Orientation, orientation);
    QFETCH(QString, format);
    QFETCH(QStringList, marks);
    BarChart chart(orientation);
    // Far from the colour of the marks, so pixels of the marks are not counted as bars.
    const QColor bars(40, 90, 160);
    chart.setTitle(QStringLiteral("Faturamento nos últimos 12 meses"));
    chart.setBarColor(bars);
    chart.setMarksFormat(format);
    chart.setMarksColor(QColor(193, 132, 255));
    chart.add(QStringLiteral("jan/24"), 1520.4);
    // The shortest bar is second and the longest third; the position checks below pick marks 1 and
    // 2 for that reason.
    chart.add(QStringLiteral("fev/24"), 312);
    chart.add(QStringLiteral("mar/24"), 9875.35);

    QCOMPARE(chart.count(), 3);
    QCOMPARE(chart.chart()->title(), QStringLiteral("Faturamento nos últimos 12 meses"));
    QCOMPARE(chart.categoryAxis()->categories(), (QStringList{"jan/24", "fev/24", "mar/24"}));
    // One bar set holds all the values, in the order they were added.
    QCOMPARE(chart.series()->barSets().first()->at(2), 9875.35);
    QVERIFY(chart.valueAxis()->max() >= 9875.35);
    // The axis starts at zero, which keeps the length of a bar in proportion to its value.
    QCOMPARE(chart.valueAxis()->min(), 0.0);

    const QImage image = chart.render(QSize(520, 320));
    QCOMPARE(image.size(), QSize(520, 320));
    QVERIFY(pixelsOf(image, bars) > 500);
    QStringList texts;
    for (QGraphicsSimpleTextItem *mark : chart.marks()) {
        texts << mark->text();
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->brush().color(), QColor(193, 132, 255));
        // Mapped to scene coordinates, the whole box of the mark must lie inside the picture, not
        // just a corner of it.
        QVERIFY(QRectF(0, 0, 520, 320).contains(mark->mapRectToScene(mark->boundingRect())));
    }
    QCOMPARE(texts, marks);
    // The mark of the longest bar sits past the end of the shortest one's.
    const QRectF longest = chart.marks()[2]->mapRectToScene(chart.marks()[2]->boundingRect());
    const QRectF shortest = chart.marks()[1]->mapRectToScene(chart.marks()[1]->boundingRect());
    // Scene y grows downwards, so the mark of the taller bar is higher up when its bottom is less
    // than the other's top.
    if (orientation == BarChart::Vertical)
        QVERIFY(longest.bottom() < shortest.top());
    else
        QVERIFY(longest.left() > shortest.right());

    // Reloaded: the new bars replace the old.
    chart.clear();
    chart.setBars({{QStringLiteral("abr/24"), 10}});
    QCOMPARE(chart.categoryAxis()->categories(), QStringList{QStringLiteral("abr/24")});
    QCOMPARE(chart.marks().size(), 1);
}

void TestBarChart::emptyDataIsAnEmptyChart()
{
    BarChart chart(BarChart::Horizontal);
    chart.setTitle(QStringLiteral("Produtos mais vendidos para o cliente nos últimos 12 meses em KG"));
    chart.clear();
    QCOMPARE(chart.count(), 0);
    QVERIFY(chart.marks().isEmpty());
    // Without values the axis still needs a span above zero to be drawn.
    QVERIFY(chart.valueAxis()->max() > chart.valueAxis()->min());
    const QImage image = chart.render(QSize(400, 260));
    QVERIFY(!image.isNull());
    QCOMPARE(pixelsOf(image, chart.barColor()), 0);
    // The same label twice still makes two bars.
    chart.add(QStringLiteral("ARROZ 5KG"), 12);
    chart.add(QStringLiteral("ARROZ 5KG"), 8);
    QCOMPARE(chart.series()->barSets().first()->count(), 2);
    QCOMPARE(chart.categoryAxis()->count(), 2);
}

void TestBarChart::everyProductIsLabelled()
{
    // the twenty best sellers on the profile's graph page: each bar has its
    // label, whole, beside it, one under the other
    BarChart chart(BarChart::Horizontal);
    chart.setTitle(QStringLiteral("Produtos mais vendidos para o cliente nos últimos 12 meses em KG"));
    QList<BarChart::Bar> bars;
    // Values run from 500 to 1925 in steps of 75, and the number in each label differs, so a label
    // beside the wrong bar would show in the text comparison.
    for (int i = 0; i < 20; ++i)
        bars.append({QStringLiteral("Macarrão Espaguete c - %1").arg(10200 + i), 500.0 + 75 * i});
    chart.setBars(bars);
    // 400 pixels for twenty bars leave each at most 20, a tight fit where labels could be dropped
    // or shortened.
    const QImage image = chart.render(QSize(1200, 400));
    QCOMPARE(chart.barLabels().size(), 20);
    double previous = -1;
    for (int i = 0; i < 20; ++i) {
        QGraphicsSimpleTextItem *label = chart.barLabels()[i];
        QCOMPARE(label->text(), bars[i].label);
        QVERIFY(label->isVisible());
        const QRectF box = label->mapRectToScene(label->boundingRect());
        QVERIFY(QRectF(image.rect()).contains(box));
        QVERIFY(box.right() < chart.chart()->plotArea().left());
        // Compares each label with the one before it; -1 lets the first pass, as the boxes lie
        // inside the picture.
        QVERIFY(box.center().y() != previous);
        previous = box.center().y();
    }
}

// Charts are drawn with widgets, so this test needs the full QApplication.
QTEST_MAIN(TestBarChart)
#include "tst_ui_barchart.moc"
