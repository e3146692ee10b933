// Panels that act as buttons, named pages, the debounce timer.

#include "platform/ui/Controls.h"

#include <QLabel>
#include <QtTest>

using platform::ui::DebounceTimer;
using platform::ui::PageControl;
using platform::ui::Panel;

// Drives the widgets with simulated mouse and keyboard input and watches their signals, cursor,
// pixels and active page. Each test creates its own widget or timer, so the order of the tests
// does not matter. The debounce test depends on real elapsed time, the others on window exposure
// or activation where input needs it.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelClicks_data();
    void panelClicks();
    void panelDrawsItsColours();
    void pagesByName();
    void debounceFiresOnceAfterTheLastTrigger();
};

void TestControls::panelClicks_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    QTest::newRow("press and release inside") << QPoint(20, 10) << 1;
    // The panel is 80 by 30, so x = 200 is past its right edge; the press still happened inside.
    QTest::newRow("released outside") << QPoint(200, 10) << 0;
}

void TestControls::panelClicks()
{
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    Panel panel;
    panel.resize(80, 30);
    panel.setHandCursor(true);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy clicked(&panel, &Panel::clicked);
    QSignalSpy pressed(&panel, &Panel::mousePressed);
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, release);
    // The press is reported in both rows; a click also needs the release to fall inside the panel.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(panel.cursor().shape(), Qt::PointingHandCursor);
}

void TestControls::panelDrawsItsColours()
{
    Panel panel;
    panel.resize(120, 40);
    panel.setColor(QColor(0, 0, 255));
    panel.setFontColor(QColor(255, 255, 128));
    // Full block characters leave no gaps in the glyphs, so the middle pixel is pure font colour,
    // while (2, 2) near the corner shows the background.
    panel.setCaption(QStringLiteral("████"));
    const QImage image = panel.grab().toImage();
    QCOMPARE(image.pixelColor(2, 2), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 128));
}

void TestControls::pagesByName()
{
    PageControl pages;
    QWidget *clientes = pages.addPage(QStringLiteral("TabClientes"), QStringLiteral("&Clientes"));
    QWidget *vendas = pages.addPage(QStringLiteral("TabMinhasVendas"), QStringLiteral("&Minhas Vendas"));
    QCOMPARE(pages.page(QStringLiteral("TabMinhasVendas")), vendas);
    QCOMPARE(pages.findChild<QWidget *>(QStringLiteral("TabClientes")), clientes);
    pages.show();
    // Shortcuts such as Alt+M reach only the active window, so the key press has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&pages));
    QCOMPARE(pages.activePage(), clientes);
    QTest::keyClick(&pages, Qt::Key_M, Qt::AltModifier); // the caption's mnemonic
    QCOMPARE(pages.activePage(), vendas);
    pages.setActivePage(QStringLiteral("TabClientes"));
    QCOMPARE(pages.activePage(), clientes);
}

void TestControls::debounceFiresOnceAfterTheLastTrigger()
{
    DebounceTimer timer(80);
    QSignalSpy fired(&timer, &DebounceTimer::fired);
    QElapsedTimer clock;
    clock.start();
    timer.trigger();
    QTest::qWait(40);
    timer.trigger();
    QTest::qWait(40);
    // The third trigger comes about 80 ms after the first, when a timer that was not restarted
    // would already be due.
    timer.trigger();
    const qint64 lastTrigger = clock.elapsed();
    QVERIFY(fired.wait(1000));
    // The 5 ms below the interval of 80 allow for the tolerance of Qt's coarse timers.
    QVERIFY(clock.elapsed() - lastTrigger >= 75);
    // Longer than the interval, so a second shot still pending would show up in the count.
    QTest::qWait(150);
    QCOMPARE(fired.count(), 1);
    timer.trigger();
    // Cancelling drops the pending shot: the count stays at the one from before.
    timer.cancel();
    QTest::qWait(150);
    QCOMPARE(fired.count(), 1);
}

QTEST_MAIN(TestControls)
#include "tst_ui_controls.moc"
