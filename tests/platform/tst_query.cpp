// Queries on the database: named and typed parameters, empty texts as NULL,
// program tags, anonymous blocks, sequences and transaction guards.
#include "DataTestFixture.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

using namespace platform::data;
using testsupport::TestDatabase;

class tst_Query : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM t WHERE a = :A AND b = :b AND c = :A" << QStringList{"A", "b"};
        QTest::newRow("skipped places")
            << "SELECT ':X', \"y:Z\", a::int FROM t -- :C\nWHERE d = :D /* :E */ AND e = :1" << QStringList{"D", "1"};
        QTest::newRow("block assignment") << "BEGIN v := :P_VALOR; END;" << QStringList{"P_VALOR"};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(Query::parameterNames(sql), names);
    }

    void typedParametersAndEmptyText_data()
    {
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text") << QVariant(QStringLiteral("Z")) << "Z";
        QTest::newRow("empty text is null") << QVariant(QString(QLatin1String(""))) << "-";
        QTest::newRow("null") << QVariant() << "-";
    }
    void typedParametersAndEmptyText()
    {
        QFETCH(QVariant, tipo);
        QFETCH(QString, stored);
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Query q(c.get());
        q.setSql(QStringLiteral("INSERT INTO testdata.cliente (id, nome, limite, tipo, data_cadastro)"
                                " VALUES (:ID, :NOME, :LIMITE, :TIPO, :DATA)"));
        q.paramByName(QStringLiteral("id")).setAsInteger(9);
        q.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Loja d'Água"));
        q.paramByName(QStringLiteral("LIMITE")).setAsFloat(12.5);
        q.paramByName(QStringLiteral("TIPO")).setValue(tipo);
        q.paramByName(QStringLiteral("DATA")).setAsDateTime(QDateTime(QDate(2027, 3, 5), QTime(14, 30)));
        QCOMPARE(q.execSql(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT nome || '|' || limite || '|' || coalesce(tipo, '-') || '|' ||"
                                          " to_char(data_cadastro, 'YYYY-MM-DD HH24:MI') FROM testdata.cliente WHERE id = 9"))
                     .toString(),
                 QStringLiteral("Loja d'Água|12.50|") + stored + QStringLiteral("|2027-03-05 14:30"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.paramByName(QStringLiteral("NAO_HA")));
    }

    void programTagReachesTheServer()
    {
        TestDatabase db;
        auto c = datatest::connect(db);
        Query q(c.get());
        q.setSql(QStringLiteral("SELECT /*PROG# 7526*/ current_query() TEXTO FROM DUAL"));
        q.open();
        QVERIFY(q.fieldByName(QStringLiteral("TEXTO")).asString().contains(QStringLiteral("/*PROG# 7526*/")));
    }

    void anonymousBlockAndSequence()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Query block(c.get());
        block.setSql(QStringLiteral("BEGIN UPDATE testdata.cliente SET tipo = :T WHERE id = 1; "
                                    "DELETE testdata.cliente WHERE id = 3; END;"));
        block.paramByName(QStringLiteral("T")).setAsString(QStringLiteral("Q"));
        block.execSql();
        QCOMPARE(datatest::tableText(db), QStringLiteral("1|Padaria Central|1000.50|Q|1;2|D'Avila Mercado|2500.00|B|2"));

        Query seq(c.get());
        seq.setSql(QStringLiteral("SELECT testdata.sq_cliente.NEXTVAL SEQ FROM DUAL"));
        seq.open();
        QCOMPARE(seq.fieldByName(QStringLiteral("SEQ")).asFloat(), 1.0);
        seq.close();
        seq.open();
        QCOMPARE(seq.fieldByName(QStringLiteral("seq")).asLargeInt(), 2);
        QVERIFY(seq.readOnly());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, seq.edit());
    }

    void transactionGuard()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        auto insert = [&](int id) {
            Query q(c.get());
            q.setSql(QStringLiteral("INSERT INTO testdata.cliente (id, nome) VALUES (:ID, 'x')"));
            q.paramByName(QStringLiteral("ID")).setAsInteger(id);
            q.execSql();
        };
        const auto count = [&] { return db.scalar(QStringLiteral("SELECT count(*) FROM testdata.cliente")).toInt(); };
        {
            Transaction tx(*c);
            insert(10);
            insert(11);
            QCOMPARE(count(), 3); // read committed: others see nothing yet
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(), 3);
        try {
            Transaction tx(*c);
            insert(12);
            insert(1); // duplicate key
            tx.commit();
            QFAIL("duplicate key expected");
        } catch (const DatabaseError &e) {
            QVERIFY(!e.statement().isEmpty());
        }
        QCOMPARE(count(), 3);
        {
            Transaction tx(*c);
            insert(13);
            {
                Transaction inner(*c); // joins: no commit of its own
                QVERIFY(!inner.owns());
                insert(14);
            }
            tx.commit();
        }
        QCOMPARE(count(), 5);
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
