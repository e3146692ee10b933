// The ERP's routines that the catalogue and the item flow call per row or
// per keystroke, on a large demo company: the mean time of one call over
// many products (limit 5 ms each), and the set-based calls that give the
// whole catalogue's stock and promotions at once.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins
//   ROUTINES_BENCH_DB=erp_bench40 bench_routines
// (PGHOST/PGPORT/PGUSER of the cluster, a superuser, as for the tests.) The
// statements are the module's, in Oracle's dialect, through the data layer.
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

using namespace platform::data;

namespace {

// The limit is held against the mean of a whole run in perCall, so a single slow key may exceed it
// without failing.
constexpr double kLimitMs = 5.0;

// A variable that is set but empty counts as unset and gives the fallback.
QString env(const char *name, const QString &fallback = {})
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

} // namespace

// Qt Test runs the private slots in declaration order, after initTestCase has opened the
// connection and filled the key lists that perCall draws from. perCall_data supplies the rows of
// perCall. Only perCall enforces the time limit; the last two slots report their times and check
// that there was data to measure.
class bench_Routines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void perCall_data();
    void perCall();
    void wholeCatalogueSets();
    void creditOfTheLargestNetwork();

private:
    // Runs the statement once per key (bound as :KEY with the fixed binds)
    // after one warm-up call; returns the mean milliseconds of a call.
    double meanPerCall(const QString &sql, const QList<QVariant> &keys, const Binds &fixed, int *rows = nullptr);
    // Returns the first column of every row, in the statement's order; no rows give an empty list.
    QList<QVariant> column(const QString &sql);

    std::unique_ptr<Connection> m_connection;
    // At most 300 product keys, in the scattered order of the query that loads them.
    QList<QVariant> m_products;
    // At most 300 material codes, for the routine that takes a material instead of a product.
    QList<QVariant> m_materials;
    // Size of the whole price table, taken before m_products is cut to its sample.
    int m_catalogueProducts = 0;
};

void bench_Routines::initTestCase()
{
    const QString db = env("ROUTINES_BENCH_DB", QStringLiteral("erp_bench40"));
    m_connection = std::make_unique<Connection>(QStringLiteral("bench_routines"));
    m_connection->setDatabaseName(QStringLiteral("host=%1 port=%2 dbname=%3")
                                      .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")), db));
    m_connection->setUserName(env("PGUSER"));
    // Only opening the connection is guarded: without a database the benchmark is skipped, and a
    // skip in initTestCase skips the other slots too.
    try {
        m_connection->open();
    } catch (const DatabaseError &e) {
        QSKIP(qPrintable(QStringLiteral("sem banco de medida (%1): %2").arg(db, e.message())));
    }
    // products of the retail table of company 1, spread over the catalogue
    m_products = column(QStringLiteral("SELECT IP.SEQUENCIAL_PRODUTO FROM ZENTA_VEN.ITEM_PRECO IP"
                                       " WHERE IP.SEQUENCIAL_TABELA_PRECO = 11 ORDER BY MOD(IP.SEQUENCIAL_PRODUTO * 7919, 10007)"));
    // Counted before the cut below; afterwards the list could no longer tell the size of the
    // catalogue.
    m_catalogueProducts = int(m_products.size());
    m_products = m_products.mid(0, 300);
    // The MOD ordering scatters neighbouring numbers but gives the same order on each run.
    // Products 1, 2 and 3 sort by 7919, 5831 and 3743, so 3 comes before 2 and 2 before 1. The
    // sample thus covers the table instead of its first 300 entries.
    m_materials = column(QStringLiteral("SELECT PR.CODIGO_MATERIAL FROM ZENTA_VEN.PRODUTO PR"
                                        " ORDER BY MOD(PR.SEQUENCIAL_PRODUTO * 7919, 10007)")).mid(0, 300);
    // Fewer than 100 products would make a poor mean, and an empty list would break meanPerCall,
    // which takes the first key.
    QVERIFY(m_products.size() >= 100);
    qInfo("catalogue of table 11: %d products", m_catalogueProducts);
}

QList<QVariant> bench_Routines::column(const QString &sql)
{
    QList<QVariant> values;
    QSqlQuery q = m_connection->execute(sql);
    while (q.next())
        values << q.value(0);
    return values;
}

// Times the loop as a whole and divides by the number of keys: 300 keys in 600 ms give 2 ms. The
// list must not be empty, since its first key is used for the warm-up and its size is the divisor.
// Each call includes copying the binds and fetching every row.
double bench_Routines::meanPerCall(const QString &sql, const QList<QVariant> &keys, const Binds &fixed, int *rows)
{
    auto run = [&](const QVariant &key) {
        Binds binds = fixed;
        binds << Bind{QStringLiteral("KEY"), key};
        QSqlQuery q = m_connection->execute(sql, binds);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    // The warm-up happens before the timer starts and its rows are not counted, so the first use
    // of the statement does not weigh on the mean and the total still matches the number of keys.
    run(keys.first());
    int total = 0;
    QElapsedTimer t;
    t.start();
    for (const QVariant &key : keys)
        total += run(key);
    if (rows)
        *rows = total;
    return t.nsecsElapsed() / 1e6 / double(keys.size());
}

// byMaterial picks the key list and rowsPerCall the expected rows for each key. A value of -1
// switches the row check off, as for the promotions, where a product may have none.
void bench_Routines::perCall_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("byMaterial");
    QTest::addColumn<int>("rowsPerCall");
    QTest::newRow("PPL_TABELA_PRECO")
        << QStringLiteral("SELECT * FROM TABLE(ZENTA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :KEY, :CODIGO_EMPRESA,"
                          " :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, 0, 1, :CODIGO_REPRESENTANTE, 1, 0, 0, :QUANTIDADE_PREVISTA,"
                          " 0, 0))")
        << false << 1;
    QTest::newRow("PPL_SALDO_DISPONIVEL")
        << QStringLiteral("SELECT QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO"
                          " FROM TABLE(ZENTA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, 0, :KEY, TRUNC(SYSDATE)))")
        << true << 1;
    QTest::newRow("CALCULA_FATOR")
        << QStringLiteral("SELECT ZENTA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:SEQ_TABELA_PRECO, :KEY, :QUANTIDADE_PREVISTA) FROM DUAL")
        << false << 1;
    QTest::newRow("PPL_PROMOCAO_REPRESENTANTE")
        << QStringLiteral("SELECT PRECO_PROMOCIONAL, DATA_FINAL"
                          " FROM TABLE(ZENTA_VEN.PKG_PROMOCAO.PPL_PROMOCAO_REPRESENTANTE(:CODIGO_REPRESENTANTE, TRUNC(SYSDATE)))"
                          " WHERE SEQUENCIAL_TABELA_PRECO = :SEQ_TABELA_PRECO AND SEQUENCIAL_PRODUTO = :KEY")
        << false << -1;
}

void bench_Routines::perCall()
{
    QFETCH(QString, sql);
    QFETCH(bool, byMaterial);
    QFETCH(int, rowsPerCall);
    // One set of binds serves all four statements. PPL_TABELA_PRECO names all seven, the others
    // only some of them, so execute() has to accept binds that a statement does not use.
    const Binds fixed = {
        {QStringLiteral("SEQ_TABELA_PRECO"), 11},
        {QStringLiteral("CODIGO_EMPRESA"), 1},
        {QStringLiteral("CODIGO_CLIENTE"), 10002},
        {QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), 5},
        {QStringLiteral("DATA"), QDateTime(QDate::currentDate(), QTime(0, 0))},
        {QStringLiteral("CODIGO_REPRESENTANTE"), 1},
        {QStringLiteral("QUANTIDADE_PREVISTA"), 12},
    };
    const QList<QVariant> &keys = byMaterial ? m_materials : m_products;
    int rows = 0;
    const double ms = meanPerCall(sql, keys, fixed, &rows);
    qInfo("%s: %.3f ms per call over %lld calls (limit %.1f ms)", QTest::currentDataTag(), ms, qlonglong(keys.size()), kLimitMs);
    // Guards against timing a routine that finds nothing: with 300 keys and one row for each,
    // exactly 300 rows must have come back.
    if (rowsPerCall > 0)
        QCOMPARE(rows, rowsPerCall * int(keys.size()));
    QVERIFY2(ms <= kLimitMs, "a call takes longer than the limit");
}

// Each statement runs once for the whole set instead of once per key, so there is no per-call
// limit to apply. The best of five runs is reported, which leaves out the first run's start-up
// cost and passing load on the machine.
void bench_Routines::wholeCatalogueSets()
{
    struct Set { const char *name; QString sql; };
    const QList<Set> sets = {
        {"PPL_ESTOQUE_INTEGRADO (whole catalogue)",
         QStringLiteral("SELECT SEQUENCIAL_PRODUTO, SUM(QUANTIDADE) QTDE_DISPONIVEL_PRODUCAO, SUM(PESO) PESO_DISPONIVEL_PRODUCAO"
                        " FROM TABLE(zenta_ven.pkg_estoque_integrado.ppl_estoque_integrado(:CODIGO_EMPRESA, TRUNC(SYSDATE) + 90, 2, 0, 0, 0))"
                        " GROUP BY SEQUENCIAL_PRODUTO")},
        {"PPL_SALDO_DISPONIVEL (whole company)",
         QStringLiteral("SELECT SEQUENCIAL_PRODUTO, QTDE_DISPONIVEL_PRODUCAO"
                        " FROM TABLE(ZENTA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, 0, 0, TRUNC(SYSDATE)))")},
        {"PPL_PROMOCAO_REPRESENTANTE (every table and product)",
         QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_PROMOCIONAL"
                        " FROM TABLE(ZENTA_VEN.PKG_PROMOCAO.PPL_PROMOCAO_REPRESENTANTE(:CODIGO_REPRESENTANTE, TRUNC(SYSDATE)))")},
    };
    // Both binds go to every statement, though each one names only one of them.
    const Binds binds = {{QStringLiteral("CODIGO_EMPRESA"), 1}, {QStringLiteral("CODIGO_REPRESENTANTE"), 1}};
    for (const Set &set : sets) {
        int rows = 0;
        double best = 1e18;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            QSqlQuery q = m_connection->execute(set.sql, binds);
            // Reset in each run, so the reported count is that of one call and not the sum of
            // five.
            rows = 0;
            while (q.next())
                ++rows;
            // Read after the fetch loop, so the time covers delivery of the rows as well as
            // execution.
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        qInfo("%s: one call, %d rows, %.1f ms", set.name, rows, best);
        QVERIFY(rows > 0);
    }
}

// Compares the credit figures of a customer with many linked stores with those of a customer
// without a head office. The times are only reported.
void bench_Routines::creditOfTheLargestNetwork()
{
    // the head office of the 55-store network and a single shop
    const QList<QVariant> customers = {
        column(QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ZENTA_FIN.CLIENTE C WHERE C.CGC = C.CGC_MATRIZ"
                              " ORDER BY (SELECT COUNT(*) FROM ZENTA_FIN.CLIENTE M WHERE M.CGC_MATRIZ = C.CGC) DESC, 1")).value(0),
        column(QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ZENTA_FIN.CLIENTE C WHERE C.CGC_MATRIZ IS NULL ORDER BY 1")).value(0)};
    QVERIFY(!customers.at(0).isNull() && !customers.at(1).isNull());
    const QString sql = QStringLiteral(
        "SELECT ZENTA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:KEY) LIMITE_CREDITO, ZENTA_FIN.PKG_CLIENTE.VALOR_DEBITO(:KEY) VALOR_DEBITO,"
        " ZENTA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:KEY, 0, 0) PEDIDOS_PENDENTES FROM DUAL");
    const char *names[] = {"network of 55 stores", "single shop"};
    for (int i = 0; i < 2; ++i) {
        // The same customer is used 20 times, so with the warm-up the statement runs 21 times and
        // the mean is over 20.
        const double ms = meanPerCall(sql, QList<QVariant>(20, customers.at(i)), {});
        qInfo("credit figures of a %s: %.2f ms", names[i], ms);
    }
}

QTEST_GUILESS_MAIN(bench_Routines)
#include "bench_routines.moc"
