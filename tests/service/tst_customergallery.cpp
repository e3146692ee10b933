// Pictures of the customer's windows over the demo company (GALLERY_DIR
// keeps them for a look).

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/ui/Dialogs.h"
#include "service/CustomerGallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Starts the application on a fresh login to a demo database, has the gallery code write its PNG
// files and reads each one back from disk. A window that was left out or came out too small fails
// under its file name.
class TestCustomerGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfTheDemoCustomer();
};

void TestCustomerGallery::picturesOfTheDemoCustomer()
{
    QTemporaryDir cache, temporary;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    testsupport::TestDatabase db(testsupport::TestDatabase::Template::Demo);
    const testsupport::Login login = db.createLogin();
    QStringList messages;
    // Answers each message with Ok, so no dialog waits for a user, and keeps its text because the
    // run must end without any.
    platform::ui::setMessageHandler([&](const platform::ui::MessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    const QByteArray parameters = db.hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // The start reports failure through this text, so it has to be empty before windows are
    // rendered.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());

    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderCustomerGallery(dir);
    for (const char *file : {"customer_contacts.png", "customer_details.png", "delivery_place.png", "credit_request.png",
                             "item_detail.png"}) {
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        QVERIFY2(!image.isNull(), file);
        QVERIFY2(image.width() >= 400 && image.height() >= 200, file);
    }
    QCOMPARE(messages, QStringList());
    LibExit();
    platform::ui::setMessageHandler({});
}

QTEST_MAIN(TestCustomerGallery)
#include "tst_customergallery.moc"
