// Pictures of the product purchases, the cuts list and the store selection
// over the demo company (GALLERY_DIR keeps them for a look).

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/ui/Dialogs.h"
#include "service/CutsAndNetworkGallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Four pictures are rendered and then judged by what can be loaded from disk, not by a result of
// the renderer, which returns nothing the test looks at.
class TestCutsAndNetworkGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfTheDemoCompany();
};

void TestCutsAndNetworkGallery::picturesOfTheDemoCompany()
{
    QTemporaryDir cache, temporary;
    // Set before the database and the application start, so that cache files looked up through
    // this variable land in a folder deleted with the test.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    testsupport::TestDatabase db(testsupport::TestDatabase::Template::Demo);
    const testsupport::Login login = db.createLogin();
    QStringList messages;
    platform::ui::setMessageHandler([&](const platform::ui::MessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    const QByteArray parameters = db.hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());

    // Without the variable the pictures go to a temporary folder that vanishes when the function
    // returns.
    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderCutsAndNetworkGallery(dir);
    for (const char *file : {"product_purchases.png", "product_cuts.png", "network_stores.png", "network_distribution.png"}) {
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        QVERIFY2(!image.isNull(), file);
        // A picture that loads can still be wrong: a collapsed window would fall below 400 by 200.
        QVERIFY2(image.width() >= 400 && image.height() >= 200, file);
    }
    QCOMPARE(messages, QStringList());
    LibExit();
    platform::ui::setMessageHandler({});
}

QTEST_MAIN(TestCutsAndNetworkGallery)
#include "tst_cutsandnetworkgallery.moc"
