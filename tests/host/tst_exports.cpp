// The host boundary: the exported functions as the ERP host calls them, on a
// fresh stand-in database per test case.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "host/ConnectionParameters.h"
#include "host/Module.h"
#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "workbench/TF_Telemarketing.h"

#include "connection/RolePassword.h"
#include "platform/data/DatabaseError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include <sys/stat.h>

using testsupport::Login;
using testsupport::TestDatabase;

// Runs each slot, and each row of a slot with a _data partner, against its own database and login.
// init() turns message boxes into m_messages and modal windows into m_modalShows, connect() drives
// DBSyncXE() with a host-style parameter text, and cleanup() unloads the module before the
// database object goes. The module holds process-wide state, so a test that leaves some behind
// would change the next one.
class TestExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parametersAreReadByName_data();
    void parametersAreReadByName();
    void parameterNamesInAnyCaseConnect_data();
    void parameterNamesInAnyCaseConnect();
    void missingPasswordLineConnectsWithEmptyPassword();
    void defaultCompanyReadAsNumber_data();
    void defaultCompanyReadAsNumber();
    void setEmpresaChangesTheCompany();
    void setEmpresaWithoutANumberGivesZero_data();
    void setEmpresaWithoutANumberGivesZero();
    void emptyRequiredNameIsRefused_data();
    void emptyRequiredNameIsRefused();
    void wrongRolePasswordFailsTheConnection();
    void rolePasswordFileMustBePrivate();
    void rolePasswordFifoIsRefused();
    void roleNeedsItsPassword();
    void serverThatNeverAnswersTimesOut();
    void serverNameChoosesTheDatabase_data();
    void serverNameChoosesTheDatabase();
    void lostConnectionIsRestoredByTheNextWindow();
    void modalWindowChecksTheClocks_data();
    void modalWindowChecksTheClocks();
    void nonModalWindowIgnoresTheClocks();
    void secondNonModalWindowBecomesTheMainWindow();
    void openingWithoutConnectionFails();

private:
    // Gives back the module's last error as text, empty on success. Inside this class the name
    // hides QObject::connect().
    QString connect(const QString &parameters);
    // Read when the test object is built, before a test points the variable at its own file;
    // cleanup() writes this value back.
    const QByteArray m_rolePasswordFile = qgetenv("TELEMARKETING_ROLE_PASSWORD_FILE");
    // A positive value puts the server's clock ahead of the local one, a negative value behind it.
    void pinClocks(qint64 serverAheadSeconds);

    std::unique_ptr<TestDatabase> m_db;
    Login m_login;
    // Texts of the message boxes raised since init(), in order.
    QStringList m_messages;
    // Times a modal window was shown since init(); stays 0 when the opening was refused.
    int m_modalShows = 0;
};

void TestExports::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_login = m_db->createLogin();
    m_messages.clear();
    m_modalShows = 0;
    // Answers Ok at once, so no box waits for a click and the test can compare the texts
    // afterwards.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
    // Closing the window from here ends the modal call, which is what lets
    // Ex_F_Telemarketing(nullptr, true) return to the test. Visibility is checked first because
    // close() hides the window.
    platform::ui::setModalObserver([this](QWidget *window) {
        ++m_modalShows;
        QVERIFY(window->isVisible());
        window->close();
    });
}

// Undoes init() and whatever a test changed: the module first, then the hooks, the clock and the
// environment, and the database last.
void TestExports::cleanup()
{
    // Comes while the database still exists, and also after tests that never connected or already
    // called LibExit() themselves, so it has to work in those states too.
    LibExit();
    // Holds even after a test that ended with a refused connection: the old error text must not
    // outlive LibExit().
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    // Called whether or not the test pinned the clock; a pinned time would otherwise carry over
    // into the next test.
    platform::Clock::unpin();
    qputenv("TELEMARKETING_ROLE_PASSWORD_FILE", m_rolePasswordFile);
    m_db.reset();
}

// Connects as the host does: DBSyncXE() returns nothing used here, so success or failure is read
// from TelemarketingLastError() right after it.
QString TestExports::connect(const QString &parameters)
{
    // The named array keeps the bytes alive while DBSyncXE() reads them through the raw pointer.
    const QByteArray text = parameters.toLocal8Bit();
    DBSyncXE(nullptr, nullptr, text.constData());
    return QString::fromUtf8(TelemarketingLastError());
}

void TestExports::pinClocks(qint64 serverAheadSeconds)
{
    // Both clocks start from this one moment, so they differ by exactly the seconds given. With
    // -10801 the server shows a time 3 h 1 s before the local one.
    const QDateTime local = testsupport::testMoment();
    platform::Clock::pin(local);
    m_db->pinServerClock(local.addSecs(serverAheadSeconds));
}

void TestExports::parametersAreReadByName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("company");

    // The value of PASSWORD holds an equals sign itself: only the first one on the line separates
    // name from value, so x=y comes back whole.
    QTest::newRow("CR LF, upper case") << "SERVER NAME=db1\r\nUSER NAME=ana\r\nPASSWORD=x=y\r\nDEFAULT COMPANY=2\r\n"
                                       << "db1" << "ana" << "x=y" << "2";
    // The last line has no line end and must still be read.
    QTest::newRow("LF, mixed case") << "server name=db1\nUser Name=ana\nPassword=pw\nDefault Company=3"
                                    << "db1" << "ana" << "pw" << "3";
    QTest::newRow("CR only") << "SERVER NAME=db1\rUSER NAME=ana\rPASSWORD=pw\rDEFAULT COMPANY=4"
                             << "db1" << "ana" << "pw" << "4";
    // A missing name gives an empty value and no error at this stage; refusing an empty server or
    // user is left to the connection, see emptyRequiredNameIsRefused().
    QTest::newRow("absent names are empty, others ignored") << "USER NAME=ana\r\nLANGUAGE=pt\r\nHOST=x"
                                                            << "" << "ana" << "" << "";
    QTest::newRow("empty text") << "" << "" << "" << "" << "";
}

void TestExports::parametersAreReadByName()
{
    QFETCH(QString, text);
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, company);
    // Parses the text alone, with no connection made, so a failure here points at the parser and
    // not at the database.
    const ConnectionParameters p = ConnectionParameters::parse(text);
    QCOMPARE(p.serverName(), server);
    QCOMPARE(p.userName(), user);
    QCOMPARE(p.password(), password);
    QCOMPARE(p.defaultCompany(), company);
}

void TestExports::parameterNamesInAnyCaseConnect_data()
{
    // The pattern keeps %1, %2 and %3 for server, user and password, because a _data slot runs
    // before init() and m_db does not exist yet.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("upper, CR LF") << "SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=5\r\n";
    QTest::newRow("lower, LF") << "server name=%1\nuser name=%2\npassword=%3\ndefault company=5\n";
    // An unknown line comes first, so the names must be found by their text and not by their
    // position.
    QTest::newRow("mixed, CR, extra lines") << "Language=pt\rServer Name=%1\rUser name=%2\rpassWORD=%3\rDefault Company=5";
}

void TestExports::parameterNamesInAnyCaseConnect()
{
    QFETCH(QString, pattern);
    // The arg() call with three values fills the places in one pass, so a percent sign inside a
    // password is not taken for another place.
    QCOMPARE(connect(pattern.arg(m_db->serverName(), m_login.user, m_login.password)), QString());
    QVERIFY(DBXConnection().isOpen());
    // The 5 stands only in the pattern's last line, so it shows that this line was recognised in
    // each spelling and line ending.
    QCOMPARE(RetornaEmpresa().toInt(), 5);
}

void TestExports::missingPasswordLineConnectsWithEmptyPassword()
{
    // A password-less login gets in without a PASSWORD line...
    const Login passwordless = m_db->createLogin(QStringLiteral("SEMSENHA"), false);
    QCOMPARE(connect(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nDEFAULT COMPANY=1")
                         .arg(m_db->serverName(), passwordless.user)),
             QString());
    QVERIFY(DBXConnection().isOpen());
    // Ends the first session, so that the closed connection checked below can only be the result
    // of the second attempt.
    LibExit();
    // ...and one that needs a password is refused: the empty password went to the server.
    const QString error = connect(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nDEFAULT COMPANY=1")
                                      .arg(m_db->serverName(), m_login.user));
    QVERIFY2(!error.isEmpty(), "a login with a password connected without one");
    QVERIFY(!DBXConnection().isOpen());
}

void TestExports::defaultCompanyReadAsNumber_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("company");
    QTest::newRow("number") << "DEFAULT COMPANY=7" << 7;
    QTest::newRow("not a number") << "DEFAULT COMPANY=abc" << 0;
    QTest::newRow("empty") << "DEFAULT COMPANY=" << 0;
    QTest::newRow("nan") << "DEFAULT COMPANY=nan" << 0;
    QTest::newRow("infinity") << "DEFAULT COMPANY=inf" << 0;
    QTest::newRow("minus infinity") << "DEFAULT COMPANY=-Infinity" << 0;
    // The empty line leaves the parameter text without a DEFAULT COMPANY name at all.
    QTest::newRow("missing") << "" << 0;
}

void TestExports::defaultCompanyReadAsNumber()
{
    QFETCH(QString, line);
    QFETCH(int, company);
    // A company that cannot be read does not stop the connection: the error stays empty and only
    // the company becomes 0.
    QCOMPARE(connect(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\n%4")
                         .arg(m_db->serverName(), m_login.user, m_login.password, line)),
             QString());
    QCOMPARE(RetornaEmpresa().toInt(), company);
}

void TestExports::setEmpresaChangesTheCompany()
{
    // Starts at company 1, so the 2 read at the end can only come from SetEmpresa().
    QCOMPARE(connect(m_db->hostParameters(m_login, QStringLiteral("1"))), QString());
    SetEmpresa(2);
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QCOMPARE(RetornaEmpresa().toInt(), 2);
}

void TestExports::setEmpresaWithoutANumberGivesZero_data()
{
    // The exported function takes a double, so the host can pass values that no integer can hold;
    // converting them to int directly is undefined behaviour in C++.
    QTest::addColumn<double>("empresa");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void TestExports::setEmpresaWithoutANumberGivesZero()
{
    QFETCH(double, empresa);
    // Company 1 is set first: a final 0 shows that the bad value replaced it, while a 1 would mean
    // that the call was ignored.
    QCOMPARE(connect(m_db->hostParameters(m_login, QStringLiteral("1"))), QString());
    SetEmpresa(empresa);
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QCOMPARE(RetornaEmpresa().toInt(), 0);
}

// The rows use a marker for the real server and login because this slot runs before init() has
// made them; the test puts them in.
void TestExports::emptyRequiredNameIsRefused_data()
{
    QTest::addColumn<QString>("server"); // "*": the test cluster's
    QTest::addColumn<QString>("userLine"); // "*": the test's login
    QTest::addColumn<QString>("named");

    // PGUSER names the cluster's superuser here: it must not be used instead
    QTest::newRow("user empty") << "*" << "USER NAME=\n" << "USER NAME";
    // Blanks alone count as no name, the same as an empty value or a missing line.
    QTest::newRow("user blanks") << "*" << "USER NAME=  \n" << "USER NAME";
    QTest::newRow("user absent") << "*" << "" << "USER NAME";
    // an empty server name is no Oracle service whose driver is missing
    QTest::newRow("server empty") << "" << "*" << "SERVER NAME";
    QTest::newRow("server blanks") << "   " << "*" << "SERVER NAME";
}

void TestExports::emptyRequiredNameIsRefused()
{
    QFETCH(QString, server);
    QFETCH(QString, userLine);
    QFETCH(QString, named);
    // A precondition of the user rows: libpq falls back to PGUSER when no user is given, so
    // without the variable they could not show that this fallback is kept out.
    QVERIFY(!qEnvironmentVariableIsEmpty("PGUSER"));
    if (server == u"*")
        server = m_db->serverName();
    // Only the server rows get a complete login here, so that the server name is the one thing
    // missing in them.
    if (userLine == u"*")
        userLine = QStringLiteral("USER NAME=%1\nPASSWORD=%2\n").arg(m_login.user, m_login.password);
    // The user line brings its own line end, or is empty, so DEFAULT COMPANY follows it directly
    // in the pattern.
    const QString error = connect(QStringLiteral("SERVER NAME=%1\n%2DEFAULT COMPANY=1").arg(server, userLine));
    QVERIFY2(error.contains(named) && error.contains(QStringLiteral("não foi informado")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("driver")), qPrintable(error));
    QVERIFY(!DBXConnection().isOpen());
}

void TestExports::wrongRolePasswordFailsTheConnection()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("role-password"));
    // Kept in a variable because the same text is searched for later in the error message and in
    // the server's log.
    const QByteArray wrong = "WRONGPASSWORD0000000000000000";
    {
        // The inner block closes the file, and so writes it out, before the module reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wrong + '\n');
        // Mode 600 is needed to get as far as the password: a file that others can read is refused
        // earlier, as rolePasswordFileMustBePrivate() shows.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("TELEMARKETING_ROLE_PASSWORD_FILE", QFile::encodeName(file));

    // the server's log (default settings) from here on
    const qlonglong logStart = m_db->scalar(QStringLiteral("SELECT size FROM pg_stat_file('server.log')")).toLongLong();
    const QString error = connect(m_db->hostParameters(m_login));
    QVERIFY2(error.contains(QStringLiteral("invalid password for role ZENTA_USER")), qPrintable(error));
    QVERIFY2(!error.contains(QString::fromLatin1(wrong)), "the error text shows the role password");
    QVERIFY(!DBXConnection().isOpen());
    // Reads at most 1,000,000 bytes from the size noted before the attempt, so log lines of
    // earlier tests do not count.
    const QString log = m_db->scalar(QStringLiteral("SELECT pg_read_file('server.log', %1, 1000000)").arg(logStart)).toString();
    // Proves that the failed attempt did reach this log; without it, the search for the password
    // below could pass on an empty text.
    QVERIFY2(log.contains(QStringLiteral("ORA-01979")), qPrintable(log));
    QVERIFY2(!log.contains(QString::fromLatin1(wrong)), "the server's log shows the role password");
}

void TestExports::rolePasswordFileMustBePrivate()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("role-password"));
    // A copy of the right password: only the file's mode is left as a reason for the refusal.
    QVERIFY(QFile::copy(TestDatabase::rolePasswordFile(), file));
    // These four flags make mode 644.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    qputenv("TELEMARKETING_ROLE_PASSWORD_FILE", QFile::encodeName(file));

    const QString error = connect(m_db->hostParameters(m_login));
    QVERIFY2(error.contains(QStringLiteral("modo 600")), qPrintable(error));
    QVERIFY(!DBXConnection().isOpen());
}

void TestExports::rolePasswordFifoIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("role-password"));
    // Mode 600 passes the permission rule, so the refusal has to come from the kind of file.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qputenv("TELEMARKETING_ROLE_PASSWORD_FILE", QFile::encodeName(fifo));
    QElapsedTimer timer;
    timer.start();
    const QString error = connect(m_db->hostParameters(m_login));
    QVERIFY2(error.contains(QStringLiteral("não é um arquivo comum")), qPrintable(error));
    // Opening a FIFO for reading normally waits for a writer, and this one has none; the refusal
    // must come without that wait.
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(!DBXConnection().isOpen());
}

void TestExports::roleNeedsItsPassword()
{
    QCOMPARE(connect(m_db->hostParameters(m_login)), QString());
    platform::data::Connection &c = DBXConnection();
    // the role is on, without the login being its member
    QSqlQuery role = c.execute(QStringLiteral("SELECT current_user || '|' || "
                                              "pg_has_role(session_user, 'zenta_user', 'MEMBER') R FROM DUAL"));
    QVERIFY(role.next());
    // The first half shows that the role is active, the second that the login is not its member,
    // so the role was gained by its password and not by membership.
    QCOMPARE(role.value(0).toString(), QStringLiteral("zenta_user|false"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM pg_auth_members WHERE member = '\"%1\"'::regrole "
                                         "AND roleid = 'zenta_user'::regrole").arg(m_login.user)).toInt(),
             0);
    // a plain SET ROLE, without the password, is refused
    c.execute(QStringLiteral("RESET ROLE"));
    // RESET ROLE has just put the session back to the plain login, so this attempt starts without
    // the role.
    QVERIFY_THROWS_EXCEPTION(platform::data::DatabaseError, c.execute(QStringLiteral("SET ROLE ZENTA_USER")));
    // the role switch overwrites the caller's copy of the password
    QByteArray password = RolePassword::read();
    c.enableRole(QStringLiteral("ZENTA_USER"), password);
    // enableRole() works on the caller's array itself and leaves it empty, so a caller who needs
    // the password again must read it again.
    QVERIFY(password.isEmpty());
    QVERIFY(c.execute(QStringLiteral("SELECT COUNT(*) FROM ZENTA.CONFIG_ZENTA")).next());
}

void TestExports::serverThatNeverAnswersTimesOut()
{
    // accepts the connection (the kernel does) and never says a word
    QTcpServer silent;
    // No port is given, so the system picks a free one; serverPort() puts it into the parameters
    // below.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer timer;
    timer.start();
    // The server name is a whole libpq connection string here, with a limit of 2 seconds. The TCP
    // connection succeeds, so what runs out is the wait for the server's first answer.
    const QString error =
        connect(QStringLiteral("SERVER NAME=host=127.0.0.1 port=%1 dbname=erp connect_timeout=2\nUSER NAME=%2\n")
                    .arg(silent.serverPort())
                    .arg(m_login.user));
    QVERIFY2(error.contains(QStringLiteral("não respondeu a tempo")), qPrintable(error));
    // Leaves wide room above the 2 seconds for a slow machine, yet still catches a limit that is
    // not applied.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!DBXConnection().isOpen());
}

void TestExports::serverNameChoosesTheDatabase_data()
{
    // The text is added to the server name. A row then expects either a piece of the error message
    // or, with that column empty, a connection whose application name and search path match the
    // settings column.
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("settings");
    QTest::newRow("quoted options") << "application_name='a b' options='-c search_path=zenta_ven,public,oracle'" << ""
                                    << "a b|zenta_ven,public,oracle";
    // The words dbname and options stand inside the quotes, so they must stay part of the
    // application name; the database name compared at the end of the test would show it if they
    // were obeyed.
    QTest::newRow("no keyword smuggled in a value") << "application_name='x dbname=postgres options=-cwork_mem=1'" << ""
                                                    << "x dbname=postgres options=-cwork_mem=1|\"$user\", public, oracle";
    QTest::newRow("semicolon through libpq's variable") << "application_name='a;b'" << ""
                                                       << "a;b|\"$user\", public, oracle";
    QTest::newRow("semicolon of a keyword without variable") << "replication='a;b'" << "não pode conter ';'" << "";
    QTest::newRow("unterminated quote") << "application_name='a" << "sem aspa final" << "";
    QTest::newRow("bad keyword") << "app-name=x" << "inválido" << "";
}

void TestExports::serverNameChoosesTheDatabase()
{
    QFETCH(QString, extra);
    QFETCH(QString, error);
    QFETCH(QString, settings);
    const QString server = m_db->serverName() + u' ' + extra;
    // The choice of dialect needs only the text of the server name and is made without connecting.
    QCOMPARE(platform::data::Connection::dialectFor(server), platform::data::Dialect::PostgreSQL);
    const QString got = connect(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\n")
                                    .arg(server, m_login.user, m_login.password));
    // A refused server name leaves no session to query, so these rows end here.
    if (!error.isEmpty()) {
        QVERIFY2(got.contains(error), qPrintable(got));
        return;
    }
    QCOMPARE(got, QString());
    QSqlQuery q = DBXConnection().execute(QStringLiteral(
        "SELECT current_setting('application_name') || '|' || current_setting('search_path') || '|' || "
        "current_database() R FROM DUAL"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), settings + u'|' + m_db->name());

    // an Oracle connect descriptor holds '=' and is still Oracle's
    const QString descriptor = QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db.example)(PORT=1521))"
                                              "(CONNECT_DATA=(SERVICE_NAME=ERP)))");
    QCOMPARE(platform::data::Connection::dialectFor(descriptor), platform::data::Dialect::Oracle);
    QCOMPARE(platform::data::Connection::dialectFor(QStringLiteral("db.example:1521/ERP")), platform::data::Dialect::Oracle);
    // Called while the PostgreSQL connection is still open. QOCI is the name of Qt's Oracle
    // driver: finding it in the error shows that the descriptor was sent there and not read as a
    // libpq string.
    const QString oracle = connect(QStringLiteral("SERVER NAME=%1\nUSER NAME=ana\n").arg(descriptor));
    QVERIFY2(oracle.contains(QStringLiteral("QOCI")), qPrintable(oracle));
}

void TestExports::lostConnectionIsRestoredByTheNextWindow()
{
    // Company 2 is chosen so that its return at the end shows the connection parameters being
    // applied again.
    QCOMPARE(connect(m_db->hostParameters(m_login, QStringLiteral("2"))), QString());
    QSqlQuery pid = DBXConnection().execute(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
    QVERIFY(pid.next());
    // The session is ended from the test's own connection, so the module learns of it only at its
    // next statement.
    m_db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()));
    try {
        // The first use after the loss throws and does not reconnect by itself; that is left to
        // the next window opened.
        RetornaEmpresa();
        QFAIL("the connection is gone");
    } catch (const platform::data::DatabaseError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Conexão com o banco de dados perdida")), qPrintable(e.message()));
    }
    Ex_F_Telemarketing(nullptr, false);
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QVERIFY(DBXConnection().isOpen());
    QCOMPARE(RetornaEmpresa().toInt(), 2); // the after-connect steps ran again
}

void TestExports::modalWindowChecksTheClocks_data()
{
    QTest::addColumn<qint64>("serverAhead");
    QTest::addColumn<bool>("opens");
    QTest::newRow("same time") << qint64(0) << true;
    // The limit itself is allowed in both directions: 10800 seconds open the window, 10801 refuse
    // it.
    QTest::newRow("server exactly 3 h ahead") << qint64(3 * 3600) << true;
    QTest::newRow("server exactly 3 h behind") << qint64(-3 * 3600) << true;
    QTest::newRow("server 3 h 1 s ahead") << qint64(3 * 3600 + 1) << false;
    QTest::newRow("server 3 h 1 s behind") << qint64(-3 * 3600 - 1) << false;
}

void TestExports::modalWindowChecksTheClocks()
{
    QFETCH(qint64, serverAhead);
    QFETCH(bool, opens);
    // Pinned before connecting, so that no step of the module sees the real time.
    pinClocks(serverAhead);
    QCOMPARE(connect(m_db->hostParameters(m_login)), QString());

    Ex_F_Telemarketing(nullptr, true);

    // A refusal because of the clocks is told to the user in a message box and is not an error for
    // the host.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QCOMPARE(m_modalShows, opens ? 1 : 0);
    if (opens)
        QVERIFY(m_messages.isEmpty());
    else
        QCOMPARE(m_messages, QStringList{QStringLiteral("Data/hora do servidor é muito diferente do computador local.")});
    // The modal path frees its window before returning.
    QVERIFY(Module::mainWindow() == nullptr);
}

void TestExports::nonModalWindowIgnoresTheClocks()
{
    // Five hours would be refused for a modal window; here the window opens and no message
    // appears.
    pinClocks(5 * 3600);
    QCOMPARE(connect(m_db->hostParameters(m_login)), QString());

    Ex_F_Telemarketing(nullptr, false);

    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QVERIFY(m_messages.isEmpty());
    // With no modal loop the window outlives the call; it is freed by LibExit() in cleanup().
    QVERIFY(Module::mainWindow());
    QVERIFY(Module::mainWindow()->isVisible());
    QCOMPARE(Module::mainWindow()->windowTitle(), QStringLiteral("Telemarketing"));
}

void TestExports::secondNonModalWindowBecomesTheMainWindow()
{
    QCOMPARE(connect(m_db->hostParameters(m_login)), QString());
    Ex_F_Telemarketing(nullptr, false);
    // QPointer turns null when its object is destroyed, which allows the check after LibExit()
    // without touching freed memory.
    QPointer<TF_Telemarketing> first = Module::mainWindow();
    Ex_F_Telemarketing(nullptr, false);
    QPointer<TF_Telemarketing> second = Module::mainWindow();

    // The second call neither closes nor reuses the first window; only Module::mainWindow() moves
    // on to the newer one.
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    LibExit();
    QVERIFY(!first && !second); // the module's windows go with LibExit
}

void TestExports::openingWithoutConnectionFails()
{
    // init() makes a database but does not connect the module to it, so this is the module's state
    // before DBSyncXE().
    Ex_F_Telemarketing(nullptr, false);
    QVERIFY(!QString::fromUtf8(TelemarketingLastError()).isEmpty());
    QVERIFY(Module::mainWindow() == nullptr);
}

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
