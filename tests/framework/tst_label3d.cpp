// The 3-D label: where its three passes land and how its style moves the
// colours and depths.

#include "framework/TLabel3D.h"

#include <QtTest>

Q_DECLARE_METATYPE(TLabelStyle)

namespace {

// Bounding box of the pixels of one colour.
QRect boxOf(const QImage &image, const QColor &color)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestLabel3D : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesLandAtTheirDepths_data();
    void passesLandAtTheirDepths();
    void styleSwapsColoursAndSetsDepths();
    void autoSizeFitsTextAndDepth();
};

void TestLabel3D::passesLandAtTheirDepths_data()
{
    QTest::addColumn<TLabelStyle>("style");
    QTest::addColumn<int>("depthHigh");
    QTest::addColumn<int>("depthShadow");
    QTest::addColumn<QColor>("leftEdge"); // colour of the glyph's leftmost column
    QTest::newRow("raised") << TLabelStyle::lsRaised << 1 << 1 << QColor(Qt::red);
    QTest::newRow("lowered") << TLabelStyle::lsLowered << 1 << 1 << QColor(Qt::blue);
    QTest::newRow("floating") << TLabelStyle::lsFloating << 0 << 5 << QColor(Qt::green);
}

void TestLabel3D::passesLandAtTheirDepths()
{
    QFETCH(TLabelStyle, style);
    QFETCH(int, depthHigh);
    QFETCH(int, depthShadow);
    QFETCH(QColor, leftEdge);
    TLabel3D label;
    QFont font;
    font.setPixelSize(24);
    font.setStyleStrategy(QFont::NoAntialias);
    label.setFont(font);
    label.setContentsMargins(8, 8, 8, 8); // room for the block, which is taller than the line
    label.setCaption(QStringLiteral("\u2588")); // a solid block shows each pass's edges
    label.setColorHigh(Qt::red);
    label.setColorShadow(Qt::blue);
    label.setFontColor(Qt::green);
    label.setStyle(style);
    QCOMPARE(label.DepthHigh(), depthHigh);
    QCOMPARE(label.DepthShadow(), depthShadow);
    const QImage image = label.grab().toImage();
    const QRect highBox = boxOf(image, label.ColorHigh());
    const QRect shadowBox = boxOf(image, label.ColorShadow());
    const QRect textBox = boxOf(image, QColor(Qt::green));
    QVERIFY(!textBox.isEmpty());
    QVERIFY(!shadowBox.isEmpty());
    // Shadow out by DepthShadow beyond the text to the right and down.
    QCOMPARE(shadowBox.right() - textBox.right(), depthShadow);
    QCOMPARE(shadowBox.bottom() - textBox.bottom(), depthShadow);
    // Highlight out by DepthHigh before the text (hidden when it is 0).
    if (depthHigh > 0)
        QCOMPARE(textBox.left() - highBox.left(), depthHigh);
    else
        QVERIFY(highBox.isEmpty());
    const int left = std::min(textBox.left(), highBox.isEmpty() ? textBox.left() : highBox.left());
    QCOMPARE(image.pixelColor(left, textBox.center().y()), leftEdge);
}

void TestLabel3D::styleSwapsColoursAndSetsDepths()
{
    TLabel3D label;
    label.setColorShadow(QColor(0x9D, 0x9D, 0xFF));
    QCOMPARE(label.Style(), TLabelStyle::lsRaised);
    label.setStyle(TLabelStyle::lsLowered);
    QCOMPARE(label.ColorHigh(), QColor(0x9D, 0x9D, 0xFF));
    QCOMPARE(label.ColorShadow(), QColor(Qt::white));
    label.setStyle(TLabelStyle::lsFloating);
    QCOMPARE(label.DepthHigh(), 0);
    QCOMPARE(label.DepthShadow(), 5);
    QCOMPARE(label.ColorHigh(), QColor(0x9D, 0x9D, 0xFF)); // floating swaps nothing
    label.setStyle(TLabelStyle::lsRaised);
    QCOMPARE(label.DepthHigh(), 1);
    QCOMPARE(label.DepthShadow(), 1);
    label.setDepthShadow(-3);
    QCOMPARE(label.DepthShadow(), 0);
}

void TestLabel3D::autoSizeFitsTextAndDepth()
{
    TLabel3D label;
    QFont font;
    font.setPixelSize(24);
    font.setBold(true);
    label.setFont(font);
    label.setCaption(QStringLiteral("Perfil do Cliente"));
    const QFontMetrics fm(font);
    const int textWidth = fm.boundingRect(QRect(0, 0, 10000, 10000), 0, label.Caption()).width();
    QCOMPARE(label.width(), textWidth + 2);
    label.setDepthShadow(4);
    QCOMPARE(label.width(), textWidth + 5);
    label.setAutoSize(false);
    label.setCaption(QStringLiteral("Perfil"));
    QCOMPARE(label.width(), textWidth + 5);
}

QTEST_MAIN(TestLabel3D)
#include "tst_label3d.moc"
