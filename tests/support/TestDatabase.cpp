/*
 * Gives each TestDatabase object its own PostgreSQL database, cloned from a template and dropped
 * again by the destructor. Statements that concern the whole cluster go through runOnCluster() on
 * short-lived connections, while those inside the clone use the admin connection that stays open
 * for the object's life. The module's clock is shared by the whole process, so g_liveDatabases
 * counts the objects that rely on it. Failed statements throw std::runtime_error, except in the
 * destructor, which logs them.
 */
#include "TestDatabase.h"

#include "platform/Clock.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

namespace testsupport {

namespace {

QString env(const char *name)
{
    // An empty variable counts as unset.
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) {
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test, or export the test "
                                 "cluster's environment (scripts/cluster env test)");
    }
    return value;
}

QString randomToken(int length, const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
{
    const int n = int(qstrlen(alphabet));
    QString token;
    for (int i = 0; i < length; ++i)
        token += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(n)]);
    return token;
}

QString quoteLiteral(const QString &text)
{
    QString quoted = text;
    // Doubling the quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QSqlDatabase openAdmin(const QString &connectionName, const QString &database)
{
    // Qt keeps the connection registered under this name, which is how admin() finds it again,
    // until removeDatabase() is called.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(env("PGHOST"));
    db.setPort(env("PGPORT").toInt());
    db.setUserName(env("PGUSER"));
    db.setDatabaseName(database);
    if (!db.open())
        throw std::runtime_error("cannot reach the test cluster: " + db.lastError().text().toStdString());
    return db;
}

void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw std::runtime_error(QString(query.lastError().text() + QStringLiteral(" — in: ") + sql).toStdString());
}

// Runs a statement on the cluster's maintenance database.
void runOnCluster(const QString &sql)
{
    // Each call needs its own name, because addDatabase() replaces an existing connection of the
    // same name.
    static QAtomicInt counter;
    const QString name = QStringLiteral("testsupport-cluster-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        // The handle lives in an inner scope because removeDatabase() expects no QSqlDatabase to
        // refer to the connection any more. The "postgres" database is used since a session cannot
        // drop the database it is connected to.
        QSqlDatabase db = openAdmin(name, QStringLiteral("postgres"));
        run(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Test databases alive in this process: the module's clock stays pinned
// while there is one.
QAtomicInt g_liveDatabases;

} // namespace

TestDatabase::TestDatabase(Template from)
{
    // The process id and random part keep parallel test programs apart, as in t_4711_k3x9a0bq.
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(randomToken(8, "abcdefghijklmnopqrstuvwxyz0123456789"));
    const QString templateName = from == Template::Demo ? QStringLiteral("erp_demo_template")
                                                        : QStringLiteral("erp_template");
    // Two tests may clone the same template at once; the server refuses a
    // clone while another one holds the template, so retry a little.
    for (int attempt = 0;; ++attempt) {
        try {
            runOnCluster(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(m_name, templateName));
            break;
        } catch (const std::runtime_error &) {
            // The error's cause is not examined, so any failure is retried: 21 attempts with 20
            // pauses of 250 ms, about five seconds of waiting, before the last error reaches the
            // caller.
            if (attempt >= 20)
                throw;
            QThread::msleep(250);
        }
    }
    m_adminConnection = QStringLiteral("testsupport-admin-") + m_name;
    openAdmin(m_adminConnection, m_name);
    g_liveDatabases.ref();
    // Has to follow openAdmin(), because pinning the server's clock also runs a statement on the
    // admin connection.
    pinClocks(testMoment());
}

TestDatabase::~TestDatabase()
{
    // deref() returns false on reaching zero: with two databases alive, destroying the first
    // leaves the clock pinned and destroying the second releases it.
    if (!g_liveDatabases.deref())
        platform::Clock::unpin();
    {
        // The false argument fetches the connection without reopening it if it is closed.
        QSqlDatabase db = QSqlDatabase::database(m_adminConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_adminConnection);
    try {
        // FORCE ends sessions still open on the clone, which would otherwise block the drop. The
        // database goes before the roles, since PostgreSQL refuses to drop a role that still owns
        // objects or holds privileges there. Exceptions are caught because one leaving a
        // destructor would end the program.
        runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
        for (const QString &login : std::as_const(m_logins))
            runOnCluster(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(login));
    } catch (const std::exception &error) {
        qWarning("could not drop the test database %s: %s", qPrintable(m_name), error.what());
    }
}

QString TestDatabase::serverName() const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3").arg(env("PGHOST"), env("PGPORT"), m_name);
}

QString TestDatabase::hostParameters(const Login &login, const QString &defaultCompany) const
{
    return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
        .arg(serverName(), login.user, login.password, defaultCompany);
}

Login TestDatabase::createLogin(const QString &prefix, bool withPassword)
{
    Login login;
    // A prefix "op" gives a name such as OP_7K2Q9A; the quotes in the SQL below preserve its
    // capitals, which PostgreSQL would otherwise fold to lower case.
    login.user = prefix.toUpper() + u'_' + randomToken(6);
    if (withPassword)
        login.password = randomToken(20, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // With NOINHERIT the login does not use the privileges of roles granted to it until it
    // switches to them with SET ROLE.
    QString sql = QStringLiteral("CREATE ROLE \"%1\" LOGIN NOINHERIT").arg(login.user);
    if (withPassword)
        sql += QStringLiteral(" PASSWORD ") + quoteLiteral(login.password);
    else
        sql += QStringLiteral(" IN ROLE erp_passwordless");
    runOnCluster(sql);
    // Roles belong to the cluster and outlive the clone, so the destructor needs this list to drop
    // them.
    m_logins << login.user;
    return login;
}

QSqlDatabase TestDatabase::admin() const
{
    return QSqlDatabase::database(m_adminConnection);
}

void TestDatabase::exec(const QString &sql) const
{
    run(admin(), sql);
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery query(admin());
    if (!query.exec(sql))
        throw std::runtime_error(QString(query.lastError().text() + QStringLiteral(" — in: ") + sql).toStdString());
    // The first column of the first row; an invalid QVariant means that no row came back.
    return query.next() ? query.value(0) : QVariant();
}

void TestDatabase::pinClocks(const QDateTime &moment)
{
    platform::Clock::pin(moment);
    pinServerClock(moment);
}

void TestDatabase::pinServerClock(const QDateTime &moment) const
{
    const QString text = quoteLiteral(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // A database setting reaches only sessions opened afterwards, so the admin session, already
    // open, gets the value separately. The false in set_config makes it last for the session, not
    // just the transaction. Fractions of a second are cut off by the format.
    runOnCluster(QStringLiteral("ALTER DATABASE \"%1\" SET erp.pinned_sysdate = %2").arg(m_name, text));
    run(admin(), QStringLiteral("SELECT set_config('erp.pinned_sysdate', %1, false)").arg(text));
}

void TestDatabase::usePaymentService(const QString &baseUrl, const QString &clientId, const QString &clientSecret) const
{
    // The stored token and its expiry are cleared along with the new address and credentials, so
    // none obtained earlier remains in the row.
    exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = %1, usuario = %2, senha = %3,"
                        " token = NULL, validade_token = NULL WHERE id_integracao_api = 1")
             .arg(quoteLiteral(baseUrl), quoteLiteral(clientId), quoteLiteral(clientSecret)));
}

QString TestDatabase::rolePasswordFile()
{
    return env("TELEMARKETING_ROLE_PASSWORD_FILE");
}

QByteArray TestDatabase::psqlRoleSwitch()
{
    const QByteArray erpdb = QByteArrayLiteral(TELEMARKETING_SOURCE_DIR "/erpdb");
    // This only builds psql input. Both variables are set ahead of \i so that they are defined
    // when the included script runs.
    return "\\set erpdb '" + erpdb + "'\n\\set role_password_file '" + rolePasswordFile().toUtf8() + "'\n\\i " + erpdb
           + "/enable-role.psql\n";
}

} // namespace testsupport
