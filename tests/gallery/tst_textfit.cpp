// Every text of every window in the module's gallery is readable whole on an
// agent's screen (1366 x 768): each window is measured as it is pictured, at
// the size it opens with, over the demo company (the service window with an
// order's items, the profile with its graphs). A label, button, check box,
// tab, group title, grid caption or footer whose text is wider than its room
// is listed with the room it needs and the room it has; so is a window that
// opens larger than the screen. GALLERY_DIR keeps the pictures for a look.

#include "TestDatabase.h"

#include "gallery/ModuleGallery.h"
#include "host/TelemarketingExports.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowPicture.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextFitsItsWidget();
};

void TestTextFit::everyTextFitsItsWidget()
{
    QTemporaryDir cache, temporary;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    testsupport::TestDatabase db(testsupport::TestDatabase::Template::Demo);
    const testsupport::Login login = db.createLogin();
    const QByteArray parameters = db.hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());

    QStringList pictures;
    QStringList faults;
    platform::ui::setWindowPictureInspector([&](QWidget *window, const QString &path) {
        const QString picture = QFileInfo(path).fileName();
        pictures << picture;
        const QSize screen = window->screen()->availableGeometry().size();
        if (window->isWindow() && (window->width() > screen.width() || window->height() > screen.height()))
            faults << QStringLiteral("%1: the window opens at %2 x %3 on a screen of %4 x %5")
                          .arg(picture).arg(window->width()).arg(window->height())
                          .arg(screen.width()).arg(screen.height());
        for (const platform::ui::TextOverflow &o : platform::ui::textOverflows(window))
            faults << QStringLiteral("%1: %2").arg(picture, platform::ui::describe({o}));
    });
    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderModuleGallery(dir);
    platform::ui::setWindowPictureInspector({});
    LibExit();

    // every window of the module was measured, the order and the profile's graphs among them
    for (const char *picture : {"workbench.png", "service_catalogue.png", "service_order_summary.png", "profile_graph_products.png",
                                "network_distribution.png", "my_sales.png", "order_consultation.png",
                                "product_cuts.png", "product_purchases.png", "item_detail.png"})
        QVERIFY2(pictures.contains(QLatin1String(picture)), picture);
    // one line each: a long failure message would be cut
    for (const QString &fault : std::as_const(faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts or windows do not fit").arg(faults.size())));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
