// The shared connection: after-connect steps, column type mapping and the
// grid style sheets.

#include "TestDatabase.h"

#include "connection/RolePassword.h"
#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"
#include "platform/data/Transaction.h"

#include <QSignalSpy>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using platform::data::FieldType;
using platform::ui::GridElement;
using testsupport::TestDatabase;

// Drives the module's exported entry points against a live PostgreSQL test database and checks
// what the connection behind DBXConnection() then does. initTestCase creates the database and
// connects through DBSyncXE, and the database tests share that one connection. A test that changes
// its company, role or target database therefore has to put things back before it ends. The role
// password test moves the connection to a second database and returns; the lost connection test
// has the server end the session and later restores the company. cleanupTestCase shuts the module
// down before the database object goes.
Q_DECLARE_METATYPE(platform::data::FieldType)

class TestGlobalLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void afterConnectStepsRan();
    void transactionStartsAtReadCommittedInOneStatement();
    void nestedGuardsUndoOnlyTheirOwnWork();
    void columnTypesFollowTheMappingRules_data();
    void columnTypesFollowTheMappingRules();
    void styleSheets();
    void rolePasswordNeverReachesTheServerLog();
    void lostConnectionOpensAgainByItself();

private:
    // Lives from initTestCase to cleanupTestCase; besides holding the database, it is the outside
    // session that ends the module's session in lostConnectionOpensAgainByItself.
    std::unique_ptr<TestDatabase> m_db;
};

void TestGlobalLibrary::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // The 3 is the company that afterConnectStepsRan expects back from Get_Empresa.
    const QByteArray parameters = m_db->hostParameters(m_db->createLogin(), QStringLiteral("3")).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // The outcome of DBSyncXE is read from the last error, where empty text means the connection
    // opened.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

void TestGlobalLibrary::cleanupTestCase()
{
    // The module must let go of its session while the database object still exists, so this comes
    // before the reset.
    LibExit();
    m_db.reset();
}

void TestGlobalLibrary::afterConnectStepsRan()
{
    // These settings belong to one session, so they can only be observed through the module's own
    // connection, here all four in one row.
    QSqlQuery q = DBXConnection().execute(QStringLiteral(
        "select current_user role_name, current_setting('erp.nls_parameters') nls, "
        "ZENTA.PKG_ZENTA.Get_Empresa empresa, current_setting('jit') jit from dual"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("zenta_user"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("PT-BR"));
    QCOMPARE(q.value(2).toInt(), 3);
    // the module's short statements are never compiled on PostgreSQL
    QCOMPARE(q.value(3).toString(), QStringLiteral("off"));
}

void TestGlobalLibrary::transactionStartsAtReadCommittedInOneStatement()
{
    platform::data::Connection &c = DBXConnection();
    const quint64 before = c.statementsSent();
    platform::data::Transaction transaction(c);
    // A guard that sent BEGIN and then a separate SET TRANSACTION would make this difference 2.
    QCOMPARE(c.statementsSent() - before, quint64(1));
    QSqlQuery q = c.execute(QStringLiteral("select current_setting('transaction_isolation') from dual"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("read committed"));
    // ended by the driver's own commit
    c.execute(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa from dual"));
    transaction.commit();
    QVERIFY(!c.inTransaction());
    // now() is fixed at the start of a transaction. It equals statement_timestamp() only if this
    // select opened its own transaction, so a block left open on the server by the commit would
    // show up here as an earlier now().
    QSqlQuery after = c.execute(QStringLiteral("select now() = statement_timestamp() from dual"));
    QVERIFY(after.next());
    QVERIFY(after.value(0).toBool());
}

void TestGlobalLibrary::nestedGuardsUndoOnlyTheirOwnWork()
{
    platform::data::Connection &c = DBXConnection();
    const QString insert = QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, %1)");
    // Everything below happens inside this guard, whose rollback at the end takes the rows away
    // again.
    platform::data::Transaction outer(c);
    {
        // a nested guard that ends well costs its savepoint only
        const quint64 before = c.statementsSent();
        platform::data::Transaction kept(c);
        c.execute(insert.arg(1));
        kept.commit();
        // The two statements are the savepoint and the insert; ending the guard with commit()
        // sends nothing.
        QCOMPARE(c.statementsSent() - before, quint64(2));
    }
    // Round 0 writes 10 and 20, round 1 writes 11 and 21. The second round takes a savepoint at a
    // depth already used and rolled back, which must undo its own work and not reach back to the
    // row that the first guard kept.
    for (int round = 0; round < 2; ++round) {
        // a later guard of the same depth, with one nested inside that ends well
        platform::data::Transaction undone(c);
        c.execute(insert.arg(10 + round));
        {
            platform::data::Transaction inner(c);
            c.execute(insert.arg(20 + round));
            // The inner guard ends well, yet its row still belongs to the enclosing guard and must
            // vanish with it.
            inner.commit();
        }
        undone.rollback();
    }
    {
        platform::data::Transaction keptToo(c);
        c.execute(insert.arg(2));
        keptToo.commit();
    }
    // what the two guards that ended well wrote, and nothing of the others
    QSqlQuery q = c.execute(QStringLiteral("SELECT COUNT(*), MIN(NUMERO), MAX(NUMERO) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 77"));
    QVERIFY(q.next());
    // Only rows 1 and 2 may remain, giving count 2, minimum 1 and maximum 2. A row surviving from
    // either round would lift the maximum to at least 10.
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 2);
    outer.rollback();
}

void TestGlobalLibrary::columnTypesFollowTheMappingRules_data()
{
    QTest::addColumn<QString>("expression");
    // FieldType can travel through the test table as a QVariant because it is declared as a
    // metatype above.
    QTest::addColumn<FieldType>("expected");
    // The numeric rows sit at the edges of the mapping: up to 2 digits, 3 and 4 digits, 8 digits,
    // then 9.
    QTest::newRow("precision 2, scale 0: 8-bit") << "cast(12 as numeric(2,0))" << FieldType::Int8;
    QTest::newRow("precision 3, scale 0: 16-bit") << "cast(123 as numeric(3,0))" << FieldType::Int16;
    QTest::newRow("precision 4, scale 0: 16-bit") << "cast(1234 as numeric(4,0))" << FieldType::Int16;
    QTest::newRow("precision 8, scale 0: 32-bit") << "cast(12345678 as numeric(8,0))" << FieldType::Int32;
    // Nine digits would still fit 32 bits, as 999999999 is below 2147483647, but the expected type
    // is the 64-bit one.
    QTest::newRow("precision 9, scale 0: driver's type") << "cast(123456789 as numeric(9,0))" << FieldType::Int64;
    QTest::newRow("scale 2: floating point") << "cast(10.25 as numeric(12,2))" << FieldType::Float;
    QTest::newRow("Oracle date: date-time") << "SYSDATE" << FieldType::DateTime;
    QTest::newRow("text") << "cast('x' as varchar(10))" << FieldType::String;
}

void TestGlobalLibrary::columnTypesFollowTheMappingRules()
{
    QFETCH(QString, expression);
    QFETCH(FieldType, expected);
    // The expression is put into the statement text because a bound parameter could carry only a
    // value, not the cast that gives the column its precision and scale.
    QSqlQuery q = DBXConnection().execute(QStringLiteral("select %1 valor from dual").arg(expression));
    // The type comes from the column's description in the result, so no row has to be fetched.
    QCOMPARE(DBXConnection().fieldTypeOf(q.record().field(0)), expected);
}

void TestGlobalLibrary::styleSheets()
{
    const TGlobal_Library &library = *TGlobal_Library::instance();
    // The list holds addresses so that the library's own two sheets are checked without copying
    // them.
    for (const auto *sheet : {&library.Default(), &library.Default2()}) {
        QCOMPARE(sheet->caption(), QStringLiteral("Windows Standard"));
        QCOMPARE(sheet->style(GridElement::Content)->name, QStringLiteral("cxStyle2"));
        QCOMPARE(sheet->style(GridElement::Selection)->background, QColor(10, 36, 106));
        QCOMPARE(sheet->style(GridElement::Header)->name, QStringLiteral("cxStyle8"));
        QCOMPARE(sheet->style(GridElement::Footer)->name, QStringLiteral("cxStyle5"));
    }
    // Band headers are the one element checked here in which the two sheets differ: Default has no
    // style for them, Default2 does.
    QVERIFY(!library.Default().has(GridElement::BandHeader));
    QCOMPARE(library.Default2().style(GridElement::BandHeader)->name, QStringLiteral("cxStyle13"));
    // Styles can also be fetched from the library by name, without going through a sheet.
    const auto &bold = library.style(QStringLiteral("cxStyle19"));
    QVERIFY(bold.font.bold());
    QCOMPARE(bold.font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(bold.font.pixelSize(), 13);
}

void TestGlobalLibrary::rolePasswordNeverReachesTheServerLog()
{
    // A database whose server logs every statement with its parameters.
    TestDatabase logged;
    // A setting made with ALTER DATABASE applies only to sessions started afterwards, so it has to
    // precede the DBSyncXE call below.
    logged.exec(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'").arg(logged.name()));
    const testsupport::Login login = logged.createLogin();
    // The size of the log at this point is the offset for the later read, which keeps entries of
    // earlier tests out of the search.
    const qlonglong logStart = logged.scalar(QStringLiteral("SELECT size FROM pg_stat_file('server.log')")).toLongLong();

    const QByteArray parameters = logged.hostParameters(login, QStringLiteral("3")).toLocal8Bit();
    // This moves the shared connection to the logged database. Its after-connect steps switch the
    // role once, which is the first of the three switches counted at the end.
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    platform::data::Connection &c = DBXConnection();
    QSqlQuery role = c.execute(QStringLiteral("select current_user from dual"));
    QVERIFY(role.next());
    QCOMPARE(role.value(0).toString(), QStringLiteral("zenta_user"));

    // the statement as written, right and wrong, takes the same road
    QByteArray password = RolePassword::read();
    const QString right = QString::fromLatin1(password);
    const QString wrong = QStringLiteral("WRONGPASSWORD0000000000000000");
    // Back to the login's own role, so that the next statement has to win the role anew instead of
    // finding it already set.
    c.execute(QStringLiteral("RESET ROLE"));
    c.execute(QStringLiteral("SET ROLE ZENTA_USER IDENTIFIED BY ") + right);
    c.execute(QStringLiteral("RESET ROLE"));
    try {
        c.execute(QStringLiteral("SET ROLE ZENTA_USER IDENTIFIED BY ") + wrong);
        QFAIL("a wrong role password was taken");
    } catch (const platform::data::DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("ORA-01979: missing or invalid password for role ZENTA_USER"));
        // The exception carries the statement's text, which must not hold the password either.
        QVERIFY(!e.statement().contains(wrong));
    }
    // A refused switch leaves the login's own role in force, as the RESET ROLE before it had set
    // it.
    role = c.execute(QStringLiteral("select current_user from dual"));
    QVERIFY(role.next());
    QCOMPARE(role.value(0).toString(), login.user);

    // Reads from the noted offset, at most 10000000 bytes.
    const QString log = logged.scalar(QStringLiteral("SELECT pg_read_file('server.log', %1, 10000000)").arg(logStart)).toString();
    QVERIFY2(!log.contains(right), "the server's log shows the role password");
    QVERIFY2(!log.contains(wrong), "the server's log shows a refused role password");
    // Without this check, an empty or wrongly located log would let the two checks above pass
    // without proving anything.
    QVERIFY2(log.contains(QStringLiteral("set_role_answered")), "the server did not log the role switch");

    // What the log shows is of no use again: each answer it holds, replayed
    // on a new session of the same login, is refused as a wrong password.
    static const QRegularExpression answered(
        QStringLiteral("set_role_answered.*\\n.*parameters: \\$1 = '([^']*)', \\$2 = '([0-9a-f]+)', \\$3 = '([0-9a-f]+)'"));
    // A match spans two log lines, the call and the line after it with its parameters. The first
    // captured value is plain text, the other two are hexadecimal and are turned back into bytes
    // by decode() in the replay.
    auto answers = answered.globalMatch(log);
    int replayed = 0;
    while (answers.hasNext()) {
        const QRegularExpressionMatch m = answers.next();
        // The replay uses a connection of its own under a fixed name, so the name must be free
        // again before the next round.
        QSqlDatabase replay = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("replay"));
        {
            replay.setDatabaseName(logged.name());
            replay.setUserName(login.user);
            replay.setPassword(login.password);
            replay.setHostName(qEnvironmentVariable("PGHOST"));
            replay.setPort(qEnvironmentVariableIntValue("PGPORT"));
            QVERIFY2(replay.open(), qPrintable(replay.lastError().text()));
            // The query is confined to the inner block because it must be gone before
            // removeDatabase() is called.
            QSqlQuery q(replay);
            QVERIFY(!q.exec(QStringLiteral("CALL zenta.set_role_answered('%1', decode('%2', 'hex'), decode('%3', 'hex'))")
                                .arg(m.captured(1), m.captured(2), m.captured(3))));
            QVERIFY2(q.lastError().text().contains(QStringLiteral("ORA-01979")), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("SELECT current_user")) && q.next());
            QCOMPARE(q.value(0).toString(), login.user);
            replay.close();
        }
        // Drops the last handle to the connection; Qt warns that a connection is still in use if
        // one remains when it is removed.
        replay = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("replay"));
        ++replayed;
    }
    // One answer from connecting, one from the right password and one from the wrong one. The
    // count also proves that the loop ran at all.
    QCOMPARE(replayed, 3);

    // back on the suite's database
    const QByteArray back = m_db->hostParameters(m_db->createLogin(), QStringLiteral("3")).toLocal8Bit();
    // The logged database goes out of scope at the end of this method, so the module has to leave
    // it first.
    DBSyncXE(nullptr, nullptr, back.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

namespace {

// Queries the driver's connection directly instead of through execute(), so asking for the process
// id neither sets off the seam nor opens a lost connection again. It returns 0 on failure, which
// is no backend's id.
int backendOf(const platform::data::Connection &c)
{
    QSqlQuery q(c.database());
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

} // namespace

// The server ends the module's session (an administrator, a restart): the
// statement that meets it says the connection was lost, once; the next
// statement outside a transaction opens it again with the after-connect
// steps and the company the host set last; inside a transaction every
// statement fails as lost until its guard has rolled back.
void TestGlobalLibrary::lostConnectionOpensAgainByItself()
{
    platform::data::Connection &c = DBXConnection();
    // Company 5 differs from the 3 given when connecting, so finding 5 after the reopening proves
    // that the latest value was restored and not the first.
    SetEmpresa(5);
    QSignalSpy perdas(&c, &platform::data::Connection::lost);
    QSignalSpy aberturas(&c, &platform::data::Connection::opened);
    auto derruba = [this](int pid) {
        // The second argument makes the server wait up to 5000 ms for the process to end, so the
        // next statement does not race a session that is still closing.
        m_db->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
    };
    const int primeira = backendOf(c);
    derruba(primeira);
    try {
        c.execute(QStringLiteral("select 1 from dual"));
        QFAIL("a statement ran on a session the server ended");
    } catch (const platform::data::DatabaseError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Conexão com o banco de dados perdida")), qPrintable(e.message()));
    }
    QCOMPARE(perdas.count(), 1);
    QVERIFY(c.isLost());

    QSqlQuery q = c.execute(QStringLiteral("select current_user, ZENTA.PKG_ZENTA.Get_Empresa from dual"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("zenta_user"));
    QCOMPARE(q.value(1).toInt(), 5);
    QCOMPARE(aberturas.count(), 1);
    // A new process id shows that this is a new session and not the old one still answering.
    QVERIFY(backendOf(c) != primeira);

    // lost inside a transaction, at a statement the seam stops
    int alvo = 0;
    // alvo is both the target and the switch: 0 means disarmed. While it holds a process id, the
    // next statement containing the marker word has its session ended just before it is sent.
    platform::data::Connection::setBeforeStatement([&](const platform::data::Connection &conexao, const QString &sql) {
        if (alvo && sql.contains(QStringLiteral("parada"))) {
            derruba(alvo);
            // Disarmed at once, so the session is ended a single time.
            alvo = 0;
        }
        Q_UNUSED(conexao);
    });
    {
        platform::data::Transaction t(c);
        c.execute(QStringLiteral("select 1 from dual"));
        // Armed only after a statement has succeeded inside the transaction, so that the loss
        // falls in the middle of it.
        alvo = backendOf(c);
        QVERIFY_THROWS_EXCEPTION(platform::data::DatabaseError, c.execute(QStringLiteral("select 'parada' from dual")));
        // This statement has no marker word, so it fails because the transaction is already lost;
        // opening a new session here would silently drop the earlier work.
        QVERIFY_THROWS_EXCEPTION(platform::data::DatabaseError, c.execute(QStringLiteral("select 2 from dual")));
        QCOMPARE(aberturas.count(), 1);
    }
    // The hook is static and refers to local variables of this method, so it must not outlive
    // them.
    platform::data::Connection::setBeforeStatement({});
    // Two statements failed in the transaction, but they count as one loss, the second of the
    // test.
    QCOMPARE(perdas.count(), 2);
    q = c.execute(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa from dual"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 5);
    QCOMPARE(aberturas.count(), 2);
    // Puts back the company that initTestCase connected with.
    SetEmpresa(3);
}

QTEST_MAIN(TestGlobalLibrary)
#include "tst_globallibrary.moc"
