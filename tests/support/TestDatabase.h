#pragma once

#include "TestCalendar.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace testsupport {

// A database login of the test cluster (it reaches the data through the
// ZENTA_USER role switch with the role password).
struct Login
{
    QString user;
    QString password; // empty for a password-less login
};

// A fresh ERP stand-in database for one test case, cloned from a template of
// the test cluster that scripts/test prepared, and dropped again at the end.
// The cluster is found through PGHOST, PGPORT and PGUSER (its superuser).
// While one lives, both clocks stand at the test moment (TestCalendar.h)
// unless the test pins them elsewhere, so neither the module nor any session
// on the database sees the workstation's date.
class TestDatabase
{
public:
    enum class Template {
        Base, // schema and routines, no business rows
        Demo, // with the demo company (scale 1)
    };

    explicit TestDatabase(Template from = Template::Base);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }

    // "SERVER NAME" for the module: a libpq key=value text for this database.
    QString serverName() const;

    // The connection parameter text the host passes to DBSyncXE.
    QString hostParameters(const Login &login, const QString &defaultCompany = QStringLiteral("1")) const;

    // A login (cluster-wide, unique to this test database, dropped with it):
    // with a random password, or password-less.
    Login createLogin(const QString &prefix = QStringLiteral("OPERADOR"), bool withPassword = true);

    // A superuser connection to this database, for set-up and checks.
    QSqlDatabase admin() const;
    void exec(const QString &sql) const;           // throws std::runtime_error
    QVariant scalar(const QString &sql) const;     // first column of the first row

    // Both clocks on one moment: the module's (platform::Clock) and the
    // server's (SYSDATE) of every session opened on this database from now on
    // and of the admin session. The module's clock is given back when the
    // last test database goes.
    void pinClocks(const QDateTime &moment = testMoment());

    // The server clock alone, for a test of the two clocks disagreeing.
    void pinServerClock(const QDateTime &moment) const;

    // The card payment integration pointed at a service (a local fake) with
    // the credentials given, and no token kept from before.
    void usePaymentService(const QString &baseUrl, const QString &clientId, const QString &clientSecret) const;

    // The file with the ZENTA_USER role password of the test cluster.
    static QString rolePasswordFile();

    // The lines of a psql script that switch its session to ZENTA_USER as
    // the module does (the challenge and its answer; the password stays in
    // its file).
    static QByteArray psqlRoleSwitch();

private:
    QString m_name;
    QString m_adminConnection;
    QStringList m_logins;
};

} // namespace testsupport
