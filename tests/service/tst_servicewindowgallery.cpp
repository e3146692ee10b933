// Pictures of the service window over the demo company: the catalogue and
// an order with items. The pictured order is thrown away: the database keeps
// nothing of it (GALLERY_DIR keeps the pictures for a look).

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/ui/Dialogs.h"
#include "service/ServiceWindowGallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestServiceWindowGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesLeaveNothingBehind();
};

void TestServiceWindowGallery::picturesLeaveNothingBehind()
{
    QTemporaryDir cache, temporary;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    testsupport::TestDatabase db(testsupport::TestDatabase::Template::Demo);
    const testsupport::Login login = db.createLogin();
    const QString estado = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM zenta_ven.pedido) || '/' || (SELECT COUNT(*) FROM zenta_ven.item_pedido) || '/'"
        " || (SELECT COUNT(*) FROM zenta_crm.historico_ocorrencia) || '/'"
        " || (SELECT string_agg(codigo_cliente || ':' || bloqueio_limite, ',' ORDER BY codigo_cliente)"
        "       FROM zenta_fin.cliente)");
    const QString antes = db.scalar(estado).toString();
    const QString itens = QStringLiteral("SELECT nextval('zenta_ven.sq_item_pedido')");
    const qlonglong primeiroItem = db.scalar(itens).toLongLong();
    const QByteArray parameters = db.hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());

    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderServiceWindowGallery(dir);
    for (const char *file : {"service_catalogue.png", "service_order_summary.png"}) {
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        QVERIFY2(!image.isNull(), file);
        QVERIFY2(image.width() >= 1366 && image.height() >= 768, file);
    }
    LibExit();
    // the pictured order had its items (their keys were taken), and none stayed
    QVERIFY(db.scalar(itens).toLongLong() > primeiroItem + 3);
    QCOMPARE(db.scalar(estado).toString(), antes);
}

QTEST_MAIN(TestServiceWindowGallery)
#include "tst_servicewindowgallery.moc"
