// Opening, filtering and memory of the cached dataset on generated rows.
//   bench_dataset            (needs PGHOST/PGPORT/PGUSER of a cluster with the template)
#include "BenchDatabase.h"
#include "TestDatabase.h"
#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace platform::data;

namespace {

// Twenty columns, the number written into the report of openVersusBareQuery. The text must end at
// the table name, because filterTwentyThousandRows appends its WHERE clause to it.
const QString kSelect = QStringLiteral(
    "SELECT id, c_int4, c_int8, c_code, c_big, c_val1, c_val2, c_val3, c_val4, c_val5, c_d1, c_d2,"
    " c_tipo, c_nome, c_fantasia, c_cidade, c_uf, c_obs, c_flag, c_qtd FROM bench.linhas");

using bench::bestOf;

// What the values themselves take: fixed-width numbers at their width,
// dates as 4 bytes, date-times as 8, texts as 2 bytes per character.
std::size_t rawSize(const DataSet &ds)
{
    // The denominator of the memory limit. It walks rows inside columns so that the type is looked
    // up once per column, and a null adds nothing.
    std::size_t total = 0;
    for (int c = 0; c < ds.fieldCount(); ++c) {
        const FieldType type = ds.field(c)->dataType();
        for (int r = 0; r < ds.recordCount(); ++r) {
            if (ds.isNull(r, c))
                continue;
            switch (type) {
            case FieldType::Int8: case FieldType::Boolean: total += 1; break;
            case FieldType::Int16: total += 2; break;
            case FieldType::Int32: case FieldType::Date: case FieldType::Time: total += 4; break;
            // The size is counted in UTF-16 units, so an accented letter such as é counts once:
            // "Cliente 7 Comércio de Alimentos" has 31 characters and adds 62 bytes.
            case FieldType::String: case FieldType::Memo: total += 2 * std::size_t(ds.value(r, c).toString().size()); break;
            default: total += 8; break;
            }
        }
    }
    return total;
}

} // namespace

// Both measurements only read one generated table over one shared connection, so neither depends
// on the other having run. The limits are asserted after the figures are printed, so a failing run
// still shows them.
class bench_DataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<testsupport::TestDatabase>();
        // Every value derives from the row number g, so each run measures the same data. The cast
        // to bigint is needed because g * 1000003 overflows a 32-bit integer from g = 2148. Nulls
        // are mixed in: c_val5 on every fifth row, c_obs on two rows of three.
        m_db->exec(QStringLiteral(
            "CREATE SCHEMA bench;"
            "CREATE TABLE bench.linhas AS SELECT g::numeric(10) id, (g % 9000)::numeric(4) c_int4,"
            " (g * 7)::numeric(8) c_int8, (g % 90)::numeric(2) c_code, (g::bigint * 1000003)::numeric(12) c_big,"
            " round((g * 1.37)::numeric, 2)::numeric(12,2) c_val1, round((g % 1000 * 3.1)::numeric, 2)::numeric(12,2) c_val2,"
            " round((g % 77 * 10.5)::numeric, 2)::numeric(12,2) c_val3, round((g * 0.01)::numeric, 2)::numeric(12,2) c_val4,"
            " CASE WHEN g % 5 = 0 THEN NULL ELSE round((g % 313 * 1.1)::numeric, 2) END::numeric(12,2) c_val5,"
            " (DATE '2027-03-01' + (g % 30))::timestamp::oracle.date c_d1,"
            " (TIMESTAMP '2027-01-01 08:00:00' + g * interval '17 minutes')::oracle.date c_d2,"
            " (ARRAY['A','B','C','N','L','M','X','Z'])[1 + g % 8]::char(1) c_tipo,"
            " ('Cliente ' || g || ' Comércio de Alimentos')::varchar(40) c_nome,"
            " ('Fantasia ' || (g % 5000))::varchar(40) c_fantasia,"
            " (ARRAY['Porto Alegre','Caxias do Sul','Pelotas','Santa Maria','Passo Fundo'])[1 + g % 5]::varchar(30) c_cidade,"
            " 'RS'::varchar(2) c_uf, CASE WHEN g % 3 = 0 THEN 'Entregar pela manhã, portão ' || g END::varchar(60) c_obs,"
            " (g % 2)::numeric(1) c_flag, round((g % 1000 / 7.0)::numeric, 3)::numeric(10,3) c_qtd"
            " FROM generate_series(1, 100000) g;"
            "ANALYZE bench.linhas;"));
        m_connection = std::make_unique<Connection>(QStringLiteral("bench"));
        m_connection->setDatabaseName(m_db->serverName());
        m_connection->setUserName(qEnvironmentVariable("PGUSER"));
        // The application's own column rules are installed before the connection opens, ahead of
        // any dataset built on it.
        m_connection->typeMapping().setRules(TGlobal_Library::columnMapRules());
        m_connection->open();
    }

    void openVersusBareQuery()
    {
        // Counts the non-null values over all the runs, so only its being above zero is checked.
        // Reading each value makes the bare side pay for fetching every column, not just for
        // stepping through rows.
        qint64 checksum = 0;
        const double bare = bestOf(5, [&] {
            QSqlQuery q = m_connection->execute(kSelect, {}, true);
            const int n = q.record().count();
            while (q.next()) {
                for (int i = 0; i < n; ++i)
                    checksum += q.value(i).isNull() ? 0 : 1;
            }
        });
        std::size_t bytes = 0, raw = 0;
        int rows = 0;
        // The query, provider and dataset are built anew in each run, so no run finds rows already
        // loaded by the one before.
        const double cached = bestOf(5, [&] {
            Query q(m_connection.get());
            q.setSql(kSelect);
            Provider p(&q);
            ClientDataSet cds;
            cds.setProvider(&p);
            cds.open();
            rows = cds.recordCount();
            bytes = cds.memoryBytes();
            // Sizing visits 100000 x 20 values inside the measured function, so it is done in one
            // run only; the others skip it once raw is set.
            if (raw == 0)
                raw = rawSize(cds);
        });
        qInfo("rows %d x 20 columns: bare QSqlQuery %.1f ms, cached dataset %.1f ms, ratio %.2f (limit 1.50)",
              rows, bare, cached, cached / bare);
        qInfo("memory: values %.1f MB, dataset %.1f MB, ratio %.2f (limit 2.00)", raw / 1048576.0,
              bytes / 1048576.0, double(bytes) / double(raw));
        QCOMPARE(rows, 100000);
        QVERIFY(checksum > 0);
        // The limit is relative, so it holds across machines: a bare query of 400 ms allows 600 ms
        // for the dataset.
        QVERIFY2(cached <= 1.5 * bare, "opening is slower than 1.5 times the bare query");
        QVERIFY2(bytes <= 2 * raw, "the dataset holds more than twice the size of its values");
    }

    void filterTwentyThousandRows()
    {
        Query q(m_connection.get());
        q.setSql(kSelect + QStringLiteral(" WHERE id <= 20000 ORDER BY id"));
        Provider p(&q);
        ClientDataSet cds;
        cds.setProvider(&p);
        cds.open();
        QCOMPARE(cds.recordCount(), 20000);
        // Filtering is switched on before the clock starts, so the loop below times only the
        // change from one filter to another.
        cds.setFilter(QStringLiteral("C_TIPO IN ('A','B','N','C') AND C_D1 = '01/03/2027'"));
        cds.setFiltered(true);
        std::vector<double> times;
        for (int day = 1; day <= 30; ++day) {
            // The day is padded to two digits, 7 giving '07/03/2027'. Days 1 to 30 match the dates
            // generated by g % 30, so every filter finds rows.
            const QString filter = QStringLiteral("C_TIPO IN ('A','B','N','C') AND C_D1 = '%1/03/2027'")
                                       .arg(day, 2, 10, QLatin1Char('0'));
            QElapsedTimer t;
            t.start();
            cds.setFilter(filter);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        // After sorting, index 15 of the 30 times is the upper of the two middle ones, and the
        // last is the worst, which the limit applies to.
        std::sort(times.begin(), times.end());
        qInfo("filter of 20000 rows (IN list and date): median %.2f ms, worst %.2f ms (limit 10 ms); %d rows shown",
              times[times.size() / 2], times.back(), cds.recordCount());
        // The count is that of the last filter, 30 March: g % 30 = 29 with g % 8 from 0 to 3
        // leaves 333 of the 20000 rows.
        QVERIFY(cds.recordCount() > 0);
        QVERIFY2(times.back() <= 10.0, "filtering took more than 10 ms");
    }

    void cleanupTestCase()
    {
        // The connection goes first, since PostgreSQL refuses an ordinary drop of a database that
        // still has sessions.
        m_connection.reset();
        m_db.reset();
    }

private:
    // Declared before the connection, so that implicit destruction, which runs in reverse, also
    // keeps the order of cleanupTestCase.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
};

QTEST_GUILESS_MAIN(bench_DataSet)
#include "bench_dataset.moc"
