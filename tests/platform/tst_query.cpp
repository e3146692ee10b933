// Queries on the database: named and typed parameters, empty texts as NULL,
// program tags, anonymous blocks, sequences and transaction guards.
#include "DataTestFixture.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>

using namespace platform::data;
using testsupport::TestDatabase;

// Sends statements through Query, Transaction and Connection and checks what the server then
// holds. The slots that need a server each build their own TestDatabase, create the tables where
// they use them, connect, act, and read the outcome back. That reading mostly goes through db, not
// through the connection under test, so it shows committed rows only. A slot ending in _data fills
// the table of cases for the slot of the same name, which runs once for each row.
class tst_Query : public QObject
{
    Q_OBJECT

    static void insereCliente(Connection &c, int id)
    {
        // A fresh Query for each call carries no parameter value over. Only the id varies, so a
        // row collides when its id is already there; execSql then throws DatabaseError, and the
        // transaction tests rely on that throw.
        Query q(&c);
        q.setSql(QStringLiteral("INSERT INTO testdata.cliente (id, nome) VALUES (:ID, 'x')"));
        q.paramByName(QStringLiteral("ID")).setAsInteger(id);
        q.execSql();
    }

private Q_SLOTS:
    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // :A stands twice in the text but is listed once, at its first place, and each name keeps
        // its spelling: A, b.
        QTest::newRow("plain") << "SELECT * FROM t WHERE a = :A AND b = :b AND c = :A" << QStringList{"A", "b"};
        // The colons inside the text literal, the quoted identifier, the :: cast and both comments
        // start no parameter. The line comment ends at the newline, so :d after it counts again,
        // and a name may be a number, as in :1.
        QTest::newRow("skipped places")
            << "SELECT ':X', \"y:Z\", a::int FROM t -- :C\nWHERE d = :D /* :E */ AND e = :1" << QStringList{"D", "1"};
        // The colon of := belongs to the assignment, so v := :P_VALOR gives one name and not two.
        QTest::newRow("block assignment") << "BEGIN v := :P_VALOR; END;" << QStringList{"P_VALOR"};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        // A static call on the bare text: this slot needs neither a database nor a connection.
        QCOMPARE(Query::parameterNames(sql), names);
    }

    void typedParametersAndEmptyText_data()
    {
        QTest::addColumn<QVariant>("tipo");
        // What the check query shows for tipo: the stored text or, for NULL, the '-' that coalesce
        // puts in its place.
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
        // The statement says :ID and the lookup says id, so parameters are found whatever the case
        // of the name.
        q.paramByName(QStringLiteral("id")).setAsInteger(9);
        // The apostrophe and the accented letter must arrive unchanged, with no quoting done by
        // the caller.
        q.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Loja d'Água"));
        q.paramByName(QStringLiteral("LIMITE")).setAsFloat(12.5);
        q.paramByName(QStringLiteral("TIPO")).setValue(tipo);
        q.paramByName(QStringLiteral("DATA")).setAsDateTime(QDateTime(QDate(2027, 3, 5), QTime(14, 30)));
        // For an INSERT the return value is the number of rows written, here one.
        QCOMPARE(q.execSql(), 1);
        // The whole row comes back as one text. Joining with || gives NULL as soon as one part is
        // NULL, hence the coalesce around tipo. The 12.5 that was bound reads 12.50, because the
        // column holds two decimals.
        QCOMPARE(db.scalar(QStringLiteral("SELECT nome || '|' || limite || '|' || coalesce(tipo, '-') || '|' ||"
                                          " to_char(data_cadastro, 'YYYY-MM-DD HH24:MI') FROM testdata.cliente WHERE id = 9"))
                     .toString(),
                 QStringLiteral("Loja d'Água|12.50|") + stored + QStringLiteral("|2027-03-05 14:30"));
        // An unknown name throws at the lookup, so a misspelt parameter cannot pass unnoticed as
        // an unset one.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.paramByName(QStringLiteral("NAO_HA")));
    }

    void programTagReachesTheServer()
    {
        TestDatabase db;
        auto c = datatest::connect(db);
        Query q(c.get());
        // current_query() returns the statement as the server received it, so a comment stripped
        // while the text is prepared would be missing from TEXTO.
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
        // Two statements travel in one block, with a bind inside the first. DELETE without FROM is
        // Oracle's form, which PostgreSQL does not parse, so the data layer has to translate the
        // block before sending it.
        block.setSql(QStringLiteral("BEGIN UPDATE testdata.cliente SET tipo = :T WHERE id = 1; "
                                    "DELETE testdata.cliente WHERE id = 3; END;"));
        block.paramByName(QStringLiteral("T")).setAsString(QStringLiteral("Q"));
        block.execSql();
        // Row 1 now has tipo Q, row 2 is untouched and row 3 is gone: both statements of the block
        // ran.
        QCOMPARE(datatest::tableText(db), QStringLiteral("1|Padaria Central|1000.50|Q|1;2|D'Avila Mercado|2500.00|B|2"));

        Query seq(c.get());
        // Also Oracle's form; PostgreSQL itself takes the next number through the function
        // nextval.
        seq.setSql(QStringLiteral("SELECT testdata.sq_cliente.NEXTVAL SEQ FROM DUAL"));
        seq.open();
        QCOMPARE(seq.fieldByName(QStringLiteral("SEQ")).asFloat(), 1.0);
        // Opening runs the statement again, so the second open draws the next number, 2, instead
        // of showing the first result once more.
        seq.close();
        seq.open();
        QCOMPARE(seq.fieldByName(QStringLiteral("seq")).asLargeInt(), 2);
        // The result of this query is for reading only, and edit() answers with an exception
        // rather than a silent refusal.
        QVERIFY(seq.readOnly());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, seq.edit());
    }

    void transactionGuard()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        auto insert = [&](int id) { insereCliente(*c, id); };
        // Counts through db, outside the connection c, and so sees the three rows of the fixture
        // until something is committed.
        const auto count = [&] { return db.scalar(QStringLiteral("SELECT count(*) FROM testdata.cliente")).toInt(); };
        {
            Transaction tx(*c);
            insert(10);
            insert(11);
            QCOMPARE(count(), 3); // read committed: others see nothing yet
        }
        // The count is 3 whether the transaction is still open or already rolled back, so the end
        // of the transaction has to be checked by itself.
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(), 3);
        try {
            Transaction tx(*c);
            // This insert succeeds and is still lost: the throw from the next one skips commit,
            // and tx rolls back as it goes out of scope, before the handler runs.
            insert(12);
            insert(1); // duplicate key
            tx.commit();
            QFAIL("duplicate key expected");
        } catch (const DatabaseError &e) {
            // The exception carries the statement that failed.
            QVERIFY(!e.statement().isEmpty());
        }
        QCOMPARE(count(), 3);
        {
            // inside a transaction a guard is a savepoint: what it did is
            // undone when it is not committed, the rest stays
            Transaction tx(*c);
            insert(13);
            {
                Transaction inner(*c);
                // The transaction belongs to tx, so this guard owns none and has only its
                // savepoint to go back to.
                QVERIFY(!inner.owns());
                insert(14);
            }
            {
                Transaction inner(*c);
                insert(15);
                // Keeps 15 as part of tx only; other connections see it once tx itself commits.
                inner.commit();
            }
            try {
                Transaction inner(*c);
                // After an error PostgreSQL refuses further statements in the transaction until it
                // goes back to a savepoint. The end of this guard does that: 16 is undone, and tx
                // can still commit.
                insert(16);
                insert(1); // refused: only this guard's work goes
                inner.commit();
            } catch (const DatabaseError &) {
            }
            QVERIFY(c->inTransaction());
            tx.commit();
        }
        // The fixture's 1, 2 and 3 remain, with 13 from tx and 15 from the committed inner guard.
        // 14 and 16 went with their guards, 10 to 12 with their transactions.
        QCOMPARE(db.scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM testdata.cliente")).toString(),
                 QStringLiteral("1,2,3,13,15"));
    }

    // A guard inside a transaction sends its savepoint with the first
    // statement after it: a guard that sends nothing costs no round trip,
    // guards opened one inside the other share one savepoint, and each
    // still undoes exactly its own work (also when a later guard of the same
    // depth came and went in between).
    void nestedGuardsShareTheirSavepoint()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        auto insert = [&](int id) { insereCliente(*c, id); };
        {
            Transaction tx(*c);
            insert(20);
            // Read after the first insert, so whatever opening tx and inserting 20 took is outside
            // the difference.
            quint64 antes = c->statementsSent();
            {
                Transaction semNada(*c);
                semNada.commit();
            }
            {
                Transaction semNada(*c); // rolled back: nothing to undo
            }
            // Neither the committed nor the abandoned guard sent anything, since no statement ran
            // inside them.
            QCOMPARE(c->statementsSent() - antes, quint64(0));

            antes = c->statementsSent();
            {
                // Three guards open with no statement between them, so the state before 21 is the
                // starting point of all three.
                Transaction fora(*c);
                {
                    Transaction dentro(*c);
                    {
                        Transaction maisDentro(*c);
                        insert(21); // one savepoint for the three guards, and the insert
                        // Hands 21 over to dentro, which never commits, so 21 is undone later all
                        // the same.
                        maisDentro.commit();
                    }
                    QCOMPARE(c->statementsSent() - antes, quint64(2));
                    {
                        Transaction outro(*c); // the same depth, a savepoint of its own
                        // Undone when outro ends. Going back to its own savepoint must leave 21 in
                        // place, for that is the work of dentro.
                        insert(22);
                    }
                    // Belongs to dentro again, whose savepoint must still be the one from before
                    // 21 although outro has come and gone.
                    insert(23);
                    // back to the state before 21: 21 and 23 go, the outer guard's work stays
                }
                insert(24);
                fora.commit();
            }
            tx.commit();
        }
        // 20 was inserted by tx and 24 by fora, both committed; 21, 22 and 23 were undone.
        QCOMPARE(db.scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM testdata.cliente")).toString(),
                 QStringLiteral("1,2,3,20,24"));
    }

    // Binds as Oracle takes them: typed by their use, 64-bit and numeric in
    // arithmetic, exact decimals, NULL inside NVL.
    void bindsAsOracleTakesThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("result");
        QTest::newRow("NVL of a null") << "SELECT NVL(:a, 'x') R FROM DUAL" << QVariantList{QVariant()} << "x";
        // A null that carries the type double, against a numeric default; the row above binds a
        // null without a type.
        QTest::newRow("NVL of a typed null") << "SELECT NVL(:a, 0) R FROM DUAL"
                                             << QVariantList{QVariant(QMetaType::fromType<double>())} << "0";
        QTest::newRow("NVL of a null and a column") << "SELECT NVL(:a, CAST('col' AS VARCHAR(10))) R FROM DUAL"
                                                    << QVariantList{QVariant(QMetaType::fromType<QString>())} << "col";
        // DECODE takes two nulls as equal, where a comparison with = would not, so the first pair
        // matches.
        QTest::newRow("DECODE of a null") << "SELECT DECODE(:a, NULL, 'nulo', 'outro') R FROM DUAL"
                                          << QVariantList{QVariant()} << "nulo";
        QTest::newRow("null compared") << "SELECT COUNT(*) R FROM DUAL WHERE :a IS NULL" << QVariantList{QVariant()} << "1";
        // 100000 * 100000 is 10000000000, beyond the 2147483647 of a 32-bit integer, so binds
        // typed as int would overflow.
        QTest::newRow("64-bit product") << "SELECT TO_CHAR(:a * :b) R FROM DUAL" << QVariantList{100000, 100000} << "10000000000";
        // PostgreSQL divides two integers to 3; Oracle's answer, expected here, is 3.5.
        QTest::newRow("numeric division") << "SELECT TO_CHAR(:a / :b) R FROM DUAL" << QVariantList{7, 2} << "3.5";
        // Pasted in as it stands, -5 would make 1--5, where -- begins a comment; the answer must
        // be 6.
        QTest::newRow("difference of a negative") << "SELECT TO_CHAR(1-:a) R FROM DUAL" << QVariantList{-5} << "6";
        // A double holds 0.1 only approximately; its short decimal form is what must reach the
        // server.
        QTest::newRow("double written exactly") << "SELECT TO_CHAR(:a) R FROM DUAL" << QVariantList{0.1} << "0.1";
        QTest::newRow("integral double in a product") << "SELECT TO_CHAR(:a * :b) R FROM DUAL" << QVariantList{100000.0, 100000.0}
                                                      << "10000000000";
        // A number added to a date counts days, so 1 March plus 2 is 3 March.
        QTest::newRow("date plus a bind") << "SELECT TO_CHAR(TO_DATE('01/03/2027', 'DD/MM/YYYY') + :a, 'DD/MM/YYYY') R FROM DUAL"
                                          << QVariantList{2} << "03/03/2027";
        // One month after 31 January 2027 is cut to the last day of February, the 28th.
        QTest::newRow("function argument stays int") << "SELECT ADD_MONTHS(TO_DATE('31/01/2027', 'DD/MM/YYYY'), :a) R FROM DUAL"
                                                     << QVariantList{1} << "2027-02-28";
        // The carriage return ends the comment, so || :b is live text and :b a parameter.
        QTest::newRow("comment ended by a bare CR") << "SELECT :a -- comentário\r|| :b R FROM DUAL"
                                                    << QVariantList{QStringLiteral("x"), QStringLiteral("y")} << "xy";
        // PostgreSQL nests block comments and Oracle does not. Read as nested, this comment would
        // stay open to the end and swallow :a.
        QTest::newRow("nested comment marker") << "SELECT /* a /* b */ :a R FROM DUAL /* c */"
                                               << QVariantList{QStringLiteral("ok")} << "ok";
        // PostgreSQL reads $$...$$ as a string: nothing is written into it
        QTest::newRow("dollar quotes left alone") << "SELECT $$:a$$ || :a R FROM DUAL"
                                                  << QVariantList{QStringLiteral("$$; SELECT 1; --")} << "$1$$; SELECT 1; --";
    }
    void bindsAsOracleTakesThem()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, result);
        TestDatabase db;
        auto c = datatest::connect(db);
        Binds binds;
        const QStringList names = Query::parameterNames(sql);
        // Values pair with names by position among the distinct names, so a name used twice takes
        // one value. value(i) gives a null bind when the list is too short.
        for (qsizetype i = 0; i < names.size(); ++i)
            binds << Bind{names[i], values.value(i)};
        QSqlQuery q = c->execute(sql, binds);
        QVERIFY(q.next());
        // Results are compared as text, which is why the numeric cases use TO_CHAR: the written
        // form counts, not only the amount.
        QCOMPARE(q.value(0).toString(), result);
    }

    // values the database cannot take are refused by the data layer with a
    // message of its own, before any statement text reaches the server
    void valueTheDatabaseCannotTakeIsRefused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        // Makes three characters: a, the NUL, b.
        QTest::newRow("NUL character") << QVariant(QString(QStringLiteral("ab")).insert(1, QChar(0))) << "caractere nulo";
        // Qt builds an invalid QDate from 30 February. It must be refused, not stored as NULL, and
        // the month 13 and the hour 25 below fare alike.
        QTest::newRow("no date") << QVariant(QDate(2027, 2, 30)) << "não é uma data válida";
        QTest::newRow("empty date") << QVariant(QDate()) << "não é uma data válida";
        QTest::newRow("no date-time") << QVariant(QDateTime(QDate(2027, 13, 1), QTime(10, 0))) << "não é uma data válida";
        QTest::newRow("no time") << QVariant(QTime(25, 0)) << "não é uma hora válida";
    }
    void valueTheDatabaseCannotTakeIsRefused()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TestDatabase db;
        auto c = datatest::connect(db);
        try {
            c->execute(QStringLiteral("SELECT :a R FROM DUAL"), {{QStringLiteral("a"), value}});
            QFAIL("the value should be refused");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // The word syntax would come from the server's parser, a sign that the value got as
            // far as a statement.
            QVERIFY2(!e.message().contains(QStringLiteral("syntax")), qPrintable(e.message()));
        }
        QVERIFY(c->isOpen());
        // the connection goes on
        QCOMPARE(c->execute(QStringLiteral("SELECT 1 R FROM DUAL"), {}).next(), true);
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
