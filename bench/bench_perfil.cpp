// The customer profile of a branch of the largest store network (55 stores
// on the demo) opened with its value graph, and the credit work after an
// item: the item check's figures (limit, category, customer and network
// credit) and the refresh of the credit panels.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 DM_BENCH_LOGIN=VENDEDOR1 bench_perfil
// (PGHOST/PGPORT of the cluster; the login is a demo agent that logs in
// without a password.)

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "BenchDatabase.h"
#include "host/TelemarketingExports.h"
#include "order/CreditoPedido.h"
#include "order/TDMTelemarketing.h"
#include "platform/ui/Controls.h"
#include "service/PerfilCliente.h"
#include "service/TF_TelemarketingPerfilCliente.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

// Times two pieces of work against fixed limits, taking the best of several runs so that a cold
// first run doesn't decide the result. initTestCase picks one customer from the network with the
// most stores, along with its keys and an order category, and both measurements work on that
// customer. Without a database connection everything is skipped.
class bench_Perfil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString error = bench::connectBenchDatabase();
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no benchmark database (%1): %2").arg(bench::benchDatabase(), error)));
        // Customers sharing a CGC_MATRIZ form a network. The largest comes first, a tie goes to
        // the lowest CGC_MATRIZ, and the highest customer code stands for the network.
        QSqlQuery q = DBXConnection().execute(QStringLiteral(
            "SELECT MAX(C.CODIGO_CLIENTE), C.CGC_MATRIZ, COUNT(*) FROM ZENTA_FIN.CLIENTE C"
            " WHERE C.CGC_MATRIZ IS NOT NULL GROUP BY C.CGC_MATRIZ ORDER BY 3 DESC, 2 LIMIT 1"));
        QVERIFY(q.next());
        m_cliente = q.value(0).toDouble();
        m_matriz = q.value(1).toString();
        m_lojas = q.value(2).toInt();
        // A second query is needed because the grouped one yields a customer code but not that
        // customer's own CGC. The code is a double, and the 'f' format with no decimals keeps a
        // large one from being written with an exponent.
        QSqlQuery c = DBXConnection().execute(
            QStringLiteral("SELECT CGC FROM ZENTA_FIN.CLIENTE WHERE CODIGO_CLIENTE = %1").arg(m_cliente, 0, 'f', 0));
        QVERIFY(c.next());
        m_cgc = c.value(0).toString();
        QSqlQuery cat = DBXConnection().execute(
            QStringLiteral("SELECT MIN(SEQUENCIAL_CATEGORIA_PEDIDO) FROM ZENTA_VEN.CATEGORIA_PEDIDO"));
        QVERIFY(cat.next());
        m_categoria = cat.value(0).toDouble();
        qInfo("customer %.0f of a network of %d stores", m_cliente, m_lojas);
    }

    void cleanupTestCase() { LibExit(); }

    // The inner block closes before the clock is read, so destroying the window counts towards
    // each run along with loading, showing and drawing it.
    void profileOfTheNetworkWithItsGraph()
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            {
                TF_TelemarketingPerfilCliente janela;
                janela.carregaPerfil(10, m_cgc, m_matriz, 1, m_cliente);
                // Has to be set before show(): the window then goes through layout and its show
                // events without appearing on the screen.
                janela.setAttribute(Qt::WA_DontShowOnScreen);
                janela.show();
                PerfilCliente *p = janela.perfil();
                p->PageControlDetalhePerfil()->setCurrentIndex(1);
                p->exibeGraficos();
                QApplication::processEvents();
                janela.hide();
            }
            // elapsed() gives whole milliseconds, so a run of 1000.9 ms counts as 1000 and still
            // meets the limit.
            best = std::min(best, t.elapsed());
        }
        qInfo("profile of the network with its value graph: best of 5 %lld ms (limit 1000 ms)", best);
        QVERIFY(best <= 1000);
    }

    void creditAfterAnItem()
    {
        // Created once, outside the clock, so its construction isn't part of the figure and all
        // ten runs share it.
        TDMTelemarketing dm(nullptr);
        // An order worth 1.00, that is 100 cents, with 0 as its order number.
        const order::credito::PedidoCredito pedido{.codigoCliente = m_cliente,
                                                   .codigoEmpresa = 1,
                                                   .sequencialPedido = 0,
                                                   .sequencialCategoria = m_categoria,
                                                   .tipoEspecie = QStringLiteral("BL"),
                                                   .valorPedido = platform::Decimal::fromCents(100)};
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 10; ++run) {
            QElapsedTimer t;
            t.start();
            // The figures returned are not used: the call is here for its time alone, followed by
            // the panel refresh under the same clock.
            order::credito::lerFiguras(dm, pedido);
            order::credito::atualizaCreditoCliente(dm, m_cliente, 1, m_matriz);
            best = std::min(best, t.elapsed());
        }
        qInfo("credit check and panel refresh after an item: best of 10 %lld ms (limit 100 ms)", best);
        QVERIFY(best <= 100);
    }

private:
    double m_cliente = 0;
    double m_categoria = 0;
    // The key shared by the whole network, while m_cgc belongs to the chosen customer alone;
    // carregaPerfil takes both.
    QString m_matriz;
    QString m_cgc;
    int m_lojas = 0;
};

QTEST_MAIN(bench_Perfil)
#include "bench_perfil.moc"
