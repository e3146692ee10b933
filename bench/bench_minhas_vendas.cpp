// The operator's orders on a large demo company: the "Minhas Vendas" tab
// loading "Este Mês" for the agent who typed the most orders, against the
// same statement with the tab's binds run and fetched bare on a second
// connection of the same process, and the consultation of an order of 50 items
// (an open one, so that every item's minimum price is read).
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   MINHAS_VENDAS_BENCH_DB=erp_bench40 TELEMARKETING_ROLE_PASSWORD_FILE=FILE bench_minhas_vendas
// (PGHOST/PGPORT/PGUSER of the cluster, a superuser, as for the tests; the
// login, MINHAS_VENDAS_BENCH_LOGIN, is the demo agent with the most orders of
// the month unless given. The order of 50 items is made for the run from the
// order with the most items and put back afterwards.)

#include "BenchDatabase.h"

#include "host/TelemarketingExports.h"
#include "orderquery/TF_TelemarketingConsultaPedido.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "workbench/MinhasVendas.h"
#include "workbench/MinhasVendasStatements.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using bench::env;
const auto melhorDe = bench::bestOf;

} // namespace

// Two database sessions are at work here: the module's own, opened in initTestCase, and a fresh
// one for each psql process. Set-up made through psql is committed when that process ends, which
// is why the module can read it. The slots run in the order declared, and both measurements rely
// on the database and login that initTestCase settles.
class bench_MinhasVendas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void thisMonthsOrders();
    void consultationOf50Items();

private:
    // psql as the cluster's superuser (set-up and clean-up), or as the login.
    QString psql(const QString &sql, bool comoLogin = false) const;

    // Must be set before the first call of psql(), which passes it as the database to connect to.
    QString m_db;
    // Used by the module's connection and by the timed psql run alike, so both sides of the
    // comparison read as the same user.
    QString m_login;
};

// Runs the SQL in a psql process of its own and returns its trimmed output. Unaligned, tuples-only
// output leaves bare values, with no headings or row counts to strip. Several statements in one
// call go to the server as one request and so as one transaction: they take effect together or not
// at all. An SQL error ends the whole benchmark through qFatal.
QString bench_MinhasVendas::psql(const QString &sql, bool comoLogin) const
{
    QProcess p;
    QStringList args{QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-q"),
                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), m_db};
    if (comoLogin)
        args << QStringLiteral("-U") << m_login << QStringLiteral("-o") << QStringLiteral("/dev/null");
    args << QStringLiteral("-c") << sql;
    p.start(QStringLiteral("psql"), args);
    // -1 waits without a limit; the default would give up after 30 seconds.
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("psql: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void bench_MinhasVendas::initTestCase()
{
    m_db = env("MINHAS_VENDAS_BENCH_DB", QStringLiteral("erp_bench40"));
    m_login = env("MINHAS_VENDAS_BENCH_LOGIN");
    // With no login given, the month is taken from the database's clock, the same source
    // thisMonthsOrders uses for its day, so the chosen agent has orders in the period measured.
    if (m_login.isEmpty()) {
        m_login = psql(QStringLiteral("SELECT usuario_digitacao FROM zenta_ven.pedido WHERE codigo_empresa = 1"
                                      " AND date_trunc('month', data_emissao::timestamp) = date_trunc('month', zenta.clock_sysdate()::timestamp)"
                                      " GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"));
    }
    const QString servidor = QStringLiteral("host=%1 port=%2 dbname=%3")
                                 .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")), m_db);
    const QByteArray parametros =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nDEFAULT COMPANY=1\r\n").arg(servidor, m_login).toUtf8();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // DBSyncXE's outcome is read from the last error text: an empty text means connected. A skip
    // here skips the measurements as well.
    const QString erro = QString::fromUtf8(TelemarketingLastError());
    if (!erro.isEmpty())
        QSKIP(qPrintable(QStringLiteral("sem banco de medida (%1): %2").arg(m_db, erro)));
}

void bench_MinhasVendas::cleanupTestCase()
{
    LibExit();
}

void bench_MinhasVendas::thisMonthsOrders()
{
    MinhasVendas pagina;
    pagina.resize(1500, 700);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    const QDate hoje = QDate::fromString(psql(QStringLiteral("SELECT to_char(zenta.clock_sysdate(), 'YYYY-MM-DD')")), Qt::ISODate);
    pagina.prepara(hoje, 1);
    pagina.PageControl1Change(true);
    auto *periodo = pagina.findChild<QComboBox *>(QStringLiteral("cmbPeriodo"));
    QVERIFY(periodo);
    periodo->setCurrentIndex(4); // "Este Mês"

    auto *grade = pagina.findChild<platform::ui::GridView *>(QStringLiteral("Grd_MinhasVendas"));
    const double modulo = melhorDe(5, [&] {
        Q_EMIT periodo->activated(4);
        grade->viewport()->repaint();
    });
    const bench::BareConnection segunda;
    const platform::data::Binds binds = bench::BareConnection::bindsOf(pagina.CDS_MinhasVendas()->params());
    int linhasBrutas = 0;
    const double bruto = melhorDe(5, [&] { linhasBrutas = segunda.fetch(workbench::sql::Q_MinhasVendas, binds); });
    QCOMPARE(linhasBrutas, pagina.CDS_MinhasVendas()->recordCount());
    qInfo("%s, this month: %d orders; tab %.1f ms, the bare statement %.1f ms, ratio %.2f", qPrintable(m_login),
          pagina.CDS_MinhasVendas()->recordCount(), modulo, bruto, modulo / bruto);
    QVERIFY(pagina.CDS_MinhasVendas()->recordCount() > 0);
    QVERIFY2(modulo <= 1.3 * bruto, qPrintable(QStringLiteral("%1 ms > 1.3 × %2 ms").arg(modulo).arg(bruto)));
}

void bench_MinhasVendas::consultationOf50Items()
{
    // The answer is the order and its item count separated by a space: "1234 37" gives order 1234
    // with 37 items. An empty answer converts to 0 and stops the test before anything is changed.
    const QString escolhido = psql(QStringLiteral(
        "SELECT p.sequencial_pedido || ' ' || count(*) FROM zenta_ven.pedido p JOIN zenta_ven.item_pedido i USING (sequencial_pedido)"
        " WHERE p.codigo_empresa = 1 AND p.situacao = 'E' GROUP BY p.sequencial_pedido ORDER BY count(*) DESC, 1 LIMIT 1"));
    const qint64 pedido = escolhido.section(u' ', 0, 0).toLongLong();
    const int itens = escolhido.section(u' ', 1, 1).toInt();
    QVERIFY(pedido > 0);
    // Read before the update below sets it to 0, since the clean-up needs the old value.
    const QString fechado = psql(QStringLiteral("SELECT coalesce(fechado, 0) FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido));
    // Up to 50 items, copies of its first one, and the order open: every
    // item's minimum price is read.
    psql(QStringLiteral("INSERT INTO zenta_ven.item_pedido"
                        " SELECT (jsonb_populate_record(i, jsonb_build_object('sequencial_item_pedido', 900000000 + g))).*"
                        "   FROM zenta_ven.item_pedido i, generate_series(1, %2) g"
                        "  WHERE i.sequencial_item_pedido = (SELECT min(sequencial_item_pedido) FROM zenta_ven.item_pedido"
                        "                                     WHERE sequencial_pedido = %1);"
                        "UPDATE zenta_ven.pedido SET fechado = 0 WHERE sequencial_pedido = %1")
             .arg(pedido)
             .arg(std::max(0, 50 - itens)));
    // Runs on every return from here on, a failed check included. The copies are numbered from
    // 900000001, which is how the delete tells them from the order's own items: an order of 37
    // gets 13 copies, up to 900000013. An order with 50 or more gets none, as the series from 1 to
    // 0 is empty.
    const auto devolve = qScopeGuard([&] {
        psql(QStringLiteral("DELETE FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1 AND sequencial_item_pedido > 900000000;"
                            "UPDATE zenta_ven.pedido SET fechado = %2 WHERE sequencial_pedido = %1").arg(pedido).arg(fechado));
    });

    int linhas = 0;
    // Every run builds a new window, and its destruction at the end of the block is timed too.
    const double ms = melhorDe(5, [&] {
        TF_TelemarketingConsultaPedido janela;
        platform::data::Query *q = janela.Q_DetalhesPedido();
        q->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(pedido));
        q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
        q->open();
        janela.show();
        // Handles the events queued by show(), so that their work falls within the measured time.
        QCoreApplication::processEvents();
        linhas = janela.findChild<platform::ui::GridView *>(QStringLiteral("cxGridItensDBTV"))->model()->rowCount();
        janela.hide();
    });
    qInfo("consultation of order %lld with %d items: %.1f ms", pedido, linhas, ms);
    // At least 50 rather than exactly 50, because the chosen order may have had more to begin
    // with.
    QVERIFY(linhas >= 50);
    QVERIFY2(ms <= 500, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

QTEST_MAIN(bench_MinhasVendas)
#include "bench_minhas_vendas.moc"
