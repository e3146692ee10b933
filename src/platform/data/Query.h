#pragma once

#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"

#include <QList>

namespace platform::data {

// A named parameter of a statement (":NAME" in the text), typed by the value
// given or by setDataType. An empty text binds as NULL.
class Param
{
public:
    Param() = default;
    explicit Param(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    void setDataType(FieldType type) { m_type = type; }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    void clear() { m_value = QVariant(); }

    void setAsString(const QString &v) { m_type = FieldType::String; m_value = v; }
    void setAsInteger(qint64 v) { m_type = FieldType::Int64; m_value = qlonglong(v); }
    void setAsFloat(double v) { m_type = FieldType::Float; m_value = v; }
    void setAsDate(const QDate &v) { m_type = FieldType::Date; m_value = v; }
    void setAsDateTime(const QDateTime &v) { m_type = FieldType::DateTime; m_value = v; }
    QString asString() const { return m_value.toString(); }

    // The value as it is bound: converted to the declared type.
    QVariant boundValue() const;

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
};

using Params = QList<Param>;

// A statement in Oracle's dialect with named parameters, on a connection:
// open() fetches every row into memory (a read-only dataset), execSql() runs
// a statement or an anonymous block. The text is sent as written, program
// tags included; on PostgreSQL it passes through the dialect adapter.
// Result columns are typed by the connection's mapping rules; all-lower-case
// names from PostgreSQL are folded to upper case.
class Query : public DataSet
{
    Q_OBJECT
public:
    explicit Query(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Query() override;

    // The connection used when none is given (the module sets its shared one).
    static void setDefaultConnection(Connection *connection);
    static Connection *defaultConnection();

    Connection *connection() const;
    void setConnection(Connection *connection) { m_connection = connection; }

    QString sql() const { return m_sql; }
    // Sets the text; parameters keep their values when the name stays.
    void setSql(const QString &sql);

    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    Param &paramByName(const QString &name); // throws DatabaseError when absent
    Param *findParam(const QString &name);
    Binds binds() const;

    // Runs the text (no rows kept); returns the rows the last statement touched.
    int execSql();
    int rowsAffected() const { return m_rowsAffected; }

    // The parameter names of a text, in order of first appearance (strings,
    // quoted names, comments, ":=" and "::" are skipped).
    static QStringList parameterNames(const QString &sql);

    // The result column name as the dataset names it.
    static QString foldColumnName(const QString &name, Dialect dialect);

protected:
    void openCursor() override;
    bool canModify() const override { return false; }

private:
    Connection *m_connection = nullptr;
    QString m_sql;
    Params m_params;
    int m_rowsAffected = 0;
};

} // namespace platform::data
