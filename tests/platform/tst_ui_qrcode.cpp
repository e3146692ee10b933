// QR codes: the modules of a text as libqrencode encodes it, and their
// picture with the quiet zone.
#include "platform/ui/QrCode.h"

#include <QtTest>

#include <qrencode.h>

#include <memory>

using platform::ui::QrCode;

class tst_QrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modulesAsLibqrencodeEncodes_data();
    void modulesAsLibqrencodeEncodes();
    void pictureWithItsQuietZone();
    void nothingToEncode_data();
    void nothingToEncode();
};

void tst_QrCode::modulesAsLibqrencodeEncodes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("versao");
    QTest::newRow("short address") << "http://127.0.0.1:47801/l/fc2ecd5" << 3;
    QTest::newRow("letter case kept") << "https://cielolink.com.br/3AbCdEf" << 3;
    QTest::newRow("accents as UTF-8") << "Pedido nº 1294 — pagamento" << 3;
}

void tst_QrCode::modulesAsLibqrencodeEncodes()
{
    QFETCH(QString, texto);
    QFETCH(int, versao);
    const QrCode code = QrCode::encode(texto);
    QVERIFY(!code.isNull());
    const std::unique_ptr<QRcode, void (*)(QRcode *)> esperado(
        QRcode_encodeString8bit(texto.toUtf8().constData(), 0, QR_ECLEVEL_M), QRcode_free);
    QVERIFY(esperado);
    QCOMPARE(esperado->version, versao);
    QCOMPARE(code.size(), esperado->width);
    QCOMPARE(code.size(), 17 + 4 * versao);
    for (int y = 0; y < code.size(); ++y) {
        for (int x = 0; x < code.size(); ++x)
            QVERIFY2(code.isDark(x, y) == bool(esperado->data[y * code.size() + x] & 1), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // the finder pattern's corner is dark, outside the square nothing is
    QVERIFY(code.isDark(0, 0));
    QVERIFY(!code.isDark(-1, 0) && !code.isDark(code.size(), 0));
}

void tst_QrCode::pictureWithItsQuietZone()
{
    const QrCode code = QrCode::encode(QStringLiteral("http://127.0.0.1:47801/l/fc2ecd5"));
    const QImage image = code.toImage(3);
    const int lado = (code.size() + 2 * QrCode::kQuietZone) * 3;
    QCOMPARE(image.size(), QSize(lado, lado));
    for (int y = 0; y < code.size() + 8; ++y) {
        for (int x = 0; x < code.size() + 8; ++x) {
            const bool escuro = qGray(image.pixel(x * 3 + 1, y * 3 + 1)) < 128;
            QCOMPARE(escuro, code.isDark(x - QrCode::kQuietZone, y - QrCode::kQuietZone));
        }
    }
    // the largest picture of whole modules within 112 pixels: 3 a module
    QCOMPARE(code.toImageWithin(112).width(), lado);
    QCOMPARE(code.toImageWithin(10).width(), code.size() + 8);
}

void tst_QrCode::nothingToEncode_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("empty") << QString();
    QTest::newRow("beyond the largest version") << QString(3000, u'x');
}

void tst_QrCode::nothingToEncode()
{
    QFETCH(QString, texto);
    const QrCode code = QrCode::encode(texto);
    QVERIFY(code.isNull());
    QVERIFY(code.toImage(3).isNull());
}

QTEST_MAIN(tst_QrCode)
#include "tst_ui_qrcode.moc"
