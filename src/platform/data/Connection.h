#pragma once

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
    // string means PostgreSQL; anything else is an Oracle net service name.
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

    void open();
    void close();
    bool isOpen() const;

    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    // Runs one statement or anonymous block written in Oracle's dialect with
    // named binds, and returns the query of its last statement (positioned
    // before the first row when it returns rows).
    QSqlQuery execute(const QString &sql, const Binds &binds = {}, bool forwardOnly = true) const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // The field type a result column is delivered as (the mapping rules of
    // typeMapping() applied to what this connection's driver reports).
    FieldType fieldTypeOf(const QSqlField &field) const { return m_typeMapping.map(field, dialect()); }
    TypeMapping &typeMapping() { return m_typeMapping; }
    const TypeMapping &typeMapping() const { return m_typeMapping; }

    // Statement texts that must never reach an error message or a log (the
    // role switch carries a password) are reported with this text instead.
    static QString describeForError(const QString &sql);

Q_SIGNALS:
    void opened();
    void closed();

private:
    void configureDriver(QSqlDatabase &db) const;

    QString m_connectionName;
    QString m_serverName;
    Dialect m_dialect = Dialect::Oracle;
    QString m_userName;
    QString m_password;
    QHash<QString, QString> m_params;
    std::function<void(Connection &)> m_afterConnect;
    TypeMapping m_typeMapping;
    bool m_inTransaction = false;
};

} // namespace platform::data
