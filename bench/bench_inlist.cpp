// Filling the in-clause table with the product keys of a large catalogue
// (the catalogue passes about 12,000 keys under key 12): one value per
// statement, as each InsereClausulaIn(chave, valor) call sends, against the
// whole list in one statement, InsereClausulaIn(chave, lista).
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE INLIST_BENCH_DB=erp_bench40 INLIST_BENCH_LOGIN=VENDEDOR1 bench_inlist
// (PGHOST/PGPORT of the cluster; the login is a demo agent that logs in
// without a password.)

#include "BenchDatabase.h"
#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "host/TelemarketingExports.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

QString env(const char *name, const QString &fallback = {})
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

using bench::bestOf;

int rowsOfKey(int key)
{
    QSqlQuery q = DBXConnection().execute(QStringLiteral("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = :CHAVE"),
                                          {{QStringLiteral("CHAVE"), key}});
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class bench_InList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString db = env("INLIST_BENCH_DB", QStringLiteral("erp_bench40"));
        const QString server = QStringLiteral("host=%1 port=%2 dbname=%3")
                                   .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")), db);
        const QByteArray parameters = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nDEFAULT COMPANY=1\r\n")
                                          .arg(server, env("INLIST_BENCH_LOGIN", QStringLiteral("VENDEDOR1")))
                                          .toUtf8();
        DBSyncXE(nullptr, nullptr, parameters.constData());
        const QString error = QString::fromUtf8(TelemarketingLastError());
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no benchmark database (%1): %2").arg(db, error)));
        QSqlQuery q = DBXConnection().execute(
            QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM ZENTA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO"));
        while (q.next())
            m_keys << q.value(0).toDouble();
        qInfo("%lld product keys", qlonglong(m_keys.size()));
        QVERIFY(m_keys.size() > 1000);
    }

    void cleanupTestCase() { LibExit(); }

    void oneStatementPerValue()
    {
        const double ms = bestOf(3, [&] {
            LimpaClausulaIn(12);
            for (const QVariant &key : std::as_const(m_keys))
                InsereClausulaIn(12, key);
        });
        QCOMPARE(rowsOfKey(12), int(m_keys.size()));
        qInfo("clear + %lld inserts, one per value: %.1f ms", qlonglong(m_keys.size()), ms);
    }

    void wholeListInOneStatement()
    {
        const double ms = bestOf(5, [&] {
            LimpaClausulaIn(12);
            InsereClausulaIn(12, m_keys);
        });
        QCOMPARE(rowsOfKey(12), int(m_keys.size()));
        qInfo("clear + %lld values in one statement: %.1f ms", qlonglong(m_keys.size()), ms);
    }

private:
    QVariantList m_keys;
};

QTEST_MAIN(bench_InList)
#include "bench_inlist.moc"
