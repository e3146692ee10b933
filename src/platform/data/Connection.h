#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/data/Dialect.h"
#include "platform/data/TypeMapping.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace platform::data {

// One named bind of a statement: the name without the colon, matched without
// regard to case, and its value. An empty text binds as NULL (as on Oracle).
struct Bind
{
    QString name;
    QVariant value;
};
using Binds = QList<Bind>;

// The database connection: settings, open/close with an after-connect hook,
// statement execution through the dialect adapter, explicit transactions and
// the column type mapping. Errors are thrown as DatabaseError.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QString &connectionName, QObject *parent = nullptr);
    ~Connection() override;

    // "SERVER NAME": a PostgreSQL URI (postgresql://...) or a libpq key=value
    // text (host=... dbname=...) means PostgreSQL; anything else (a net
    // service name, an Oracle connect descriptor "(DESCRIPTION=...)", an easy
    // connect "host:1521/service") is Oracle. On PostgreSQL the connection
    // gives up after connect_timeout seconds (10 unless the text says
    // otherwise) and keeps TCP keep-alives on.
    void setDatabaseName(const QString &serverName);
    QString databaseName() const { return m_serverName; }
    void setUserName(const QString &user) { m_userName = user; }
    QString userName() const { return m_userName; }
    void setPassword(const QString &password) { m_password = password; }

    // Extra connection parameters (such as "DEFAULT COMPANY"), by name.
    void setParam(const QString &name, const QString &value) { m_params.insert(name.toUpper(), value); }
    QString param(const QString &name) const { return m_params.value(name.toUpper()); }

    static Dialect dialectFor(const QString &serverName);
    Dialect dialect() const { return m_dialect; }

    // Runs after every successful open; an exception thrown by it closes the
    // connection again and leaves open() with that exception.
    void setAfterConnect(std::function<void(Connection &)> hook) { m_afterConnect = std::move(hook); }

    // Opens with the settings; an empty user name is refused (no driver may
    // fall back to a user of the environment).
    void open();
    void close();
    // Open, and the server still there as far as the driver knows.
    bool isOpen() const;
    // The connection was opened and the server has since gone away (the
    // backend ended, the network broke): statements fail until it reopens.
    bool isLost() const;
    // Opens again with the same settings (the after-connect steps run again)
    // when the connection was lost; true when it is open afterwards.
    bool reconnectIfLost();

    // Test seam: called with the text of every statement just before the
    // driver gets it (each statement of a block, COMMIT included), on every
    // connection. A test stops a session at an exact point with it; nothing
    // else sets it.
    using StatementHook = std::function<void(const Connection &, const QString &sql)>;
    static void setBeforeStatement(StatementHook hook);

    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    // Runs one statement or anonymous block written in Oracle's dialect with
    // named binds, and returns the query of its last statement (positioned
    // before the first row when it returns rows).
    QSqlQuery execute(const QString &sql, const Binds &binds = {}, bool forwardOnly = true) const;

    // Oracle's array DML: one statement executed once for every row of the
    // binds given as lists (all of one length; other binds are the same for
    // every row). PostgreSQL has no such call: pass the list as one array
    // bind (a QVariantList becomes ARRAY[...]) and UNNEST it instead.
    void executeBatch(const QString &sql, const Binds &binds) const;

    void startTransaction();
    // A transaction at READ COMMITTED: on PostgreSQL one statement
    // (BEGIN ISOLATION LEVEL READ COMMITTED), on Oracle the driver's start and
    // SET TRANSACTION.
    void startReadCommittedTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Savepoints of the open transaction; both databases release them with
    // the transaction, so releasing one sends nothing. A savepoint goes to
    // the server with the first statement sent after it: a guard that sends
    // nothing costs no round trip (rolling it back has nothing to undo), and
    // guards opened one inside the other with no statement between them
    // share one savepoint on the server (they stand for the same state).
    void savepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    // A savepoint name not used by any guard still open on this connection.
    QString nextSavepointName();
    void savepointDone() { --m_savepointDepth; }

    // SET ROLE role IDENTIFIED BY password. On PostgreSQL the password never
    // goes to the server: the stand-in gives a single-use challenge of this
    // session, and the answer, a keyed hash derived from the password, is
    // all that travels (nothing the server's log could show is of use
    // again). Outside a transaction only. The caller's copy of the password
    // is overwritten afterwards in any case.
    void enableRole(const QString &role, QByteArray &password) const;

    // A value that stays the same for the whole session (its login user):
    // read once, kept until the connection is closed or opened again.
    QVariant sessionValue(const QString &key, const std::function<QVariant()> &read) const;

    // Statements sent to the server since the connection object was made
    // (each one a round trip: the adapted statements of a block, the role
    // switch's challenge and answer, transaction starts, ends and savepoints).
    // For measuring what an action costs; never reset.
    quint64 statementsSent() const { return m_statementsSent; }

    // The field type a result column is delivered as (the mapping rules of
    // typeMapping() applied to what this connection's driver reports).
    FieldType fieldTypeOf(const QSqlField &field) const { return m_typeMapping.map(field, dialect()); }
    TypeMapping &typeMapping() { return m_typeMapping; }
    const TypeMapping &typeMapping() const { return m_typeMapping; }

    // Statement texts that must never reach an error message or a log (the
    // role switch carries a password) are reported with this text instead.
    static QString describeForError(const QString &sql);

    // The error of a failed driver call as the operator reads it: never an
    // empty text, and a lost connection said as such.
    DatabaseError errorOf(const QSqlError &error, const QString &statement) const;

Q_SIGNALS:
    void opened();
    void closed();
    // The server went away under an open connection (once per loss). The
    // next statement outside a transaction opens it again (opened()).
    void lost();

private:
    // Sets the driver's parameters; returns the libpq environment variables
    // that carry the values Qt's option text cannot (see the .cpp).
    QList<QPair<QByteArray, QString>> configureDriver(QSqlDatabase &db) const;
    void openDriver();
    // A lost connection is opened again before a statement when nothing of
    // a transaction is pending; inside one, the statement fails as lost.
    void reopenIfLost(const QString &sql) const;
    void noteLoss() const;
    void beforeStatement(const QString &sql) const;
    // One statement as it is, no adapter, no binds.
    void execPlain(const QString &sql) const;

    QString m_connectionName;
    QString m_serverName;
    Dialect m_dialect = Dialect::Oracle;
    QString m_userName;
    QString m_password;
    QHash<QString, QString> m_params;
    std::function<void(Connection &)> m_afterConnect;
    TypeMapping m_typeMapping;
    bool m_inTransaction = false;
    bool m_wasOpened = false;
    mutable bool m_lostByError = false;
    mutable bool m_lossReported = false;
    int m_savepointDepth = 0;
    // the guards' savepoints not sent yet, and for each guard's name the
    // savepoint the server holds for it
    mutable QStringList m_pendingSavepoints;
    mutable QHash<QString, QString> m_savepointOnServer;
    mutable int m_savepointsOnServer = 0;
    void sendPendingSavepoints() const;
    void forgetSavepoints();
    mutable QHash<QString, QVariant> m_sessionValues;
    mutable quint64 m_statementsSent = 0;
};

} // namespace platform::data
