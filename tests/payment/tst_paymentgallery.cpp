// Pictures of the card payment link over the demo company: a link with its
// QR code, the closed card order waiting for its link, and the history
// window. Nothing is asked of the payment service and the database keeps
// what it had (GALLERY_DIR keeps the pictures for a look).

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "payment/PaymentGallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestPaymentGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfTheDemoLinks();
};

void TestPaymentGallery::picturesOfTheDemoLinks()
{
    QTemporaryDir temporary;
    testsupport::TestDatabase db(testsupport::TestDatabase::Template::Demo);
    const testsupport::Login login = db.createLogin();
    // the service is nowhere: a picture that asked it would fail
    db.exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = 'http://127.0.0.1:9/api/public'"));
    const QString estado = QStringLiteral(
        "SELECT (SELECT string_agg(sequencial_pedido || ':' || COALESCE(cartao_situacao, '-') || ':' || COALESCE(url_link, '-'),"
        "                          ',' ORDER BY sequencial_pedido) FROM zenta_ven.pedido WHERE id_especie_cobranca = 4)"
        " || '/' || (SELECT count(*) FROM zenta_ven.historico_transacao_cartao)"
        " || '/' || (SELECT count(*) FROM zenta_mat.integracao_log)");
    const QString antes = db.scalar(estado).toString();
    const QByteArray parameters = db.hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());

    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderPaymentGallery(dir);
    for (const char *file : {"payment_link.png", "payment_link_waiting.png", "payment_history.png"}) {
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        QVERIFY2(!image.isNull(), file);
        QVERIFY2(image.width() >= 400 && image.height() >= 60, file);
    }
    LibExit();
    QCOMPARE(db.scalar(estado).toString(), antes);
}

QTEST_MAIN(TestPaymentGallery)
#include "tst_paymentgallery.moc"
