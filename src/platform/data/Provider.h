#pragma once

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/PendingChange.h"

#include <QObject>

#include <functional>
#include <optional>

namespace platform::data {

class Query;

// How the row of a cached change is found in the table: by every in-where
// column (WhereAll), by the key and the changed columns (WhereChanged), or by
// the in-key columns alone (WhereKeyOnly).
enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };

// One generated statement with its named binds (:P1, :P2, ...).
struct UpdateStatement
{
    QString sql;
    Binds binds;
};

// Feeds a cached dataset from a query and turns its cached changes into
// INSERT, UPDATE and DELETE statements on one table, following the update
// flags of the columns (in-update: written; in-where / in-key: find the row).
class Provider : public QObject
{
    Q_OBJECT
public:
    explicit Provider(Query *dataSet = nullptr, QObject *parent = nullptr);

    Query *dataSet() const { return m_dataSet; }
    void setDataSet(Query *dataSet) { m_dataSet = dataSet; }
    Connection *connection() const;

    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    // The table written: OnGetTableName when set, else updateTableName(),
    // else the first table after FROM in the query's text.
    std::function<QString(Provider &)> OnGetTableName;
    QString updateTableName() const { return m_tableName; }
    void setUpdateTableName(const QString &table) { m_tableName = table; }
    QString tableName() const;

    // Whether a cached dataset may replace the query's text (command text).
    bool allowCommandText() const { return m_allowCommandText; }
    void setAllowCommandText(bool allow) { m_allowCommandText = allow; }

    // The statement for one change; none for a modification that changes no
    // written column. Throws DatabaseError when the row cannot be identified.
    std::optional<UpdateStatement> statementFor(UpdateKind kind, const QList<Field *> &fields,
                                                const QVariantList &oldValues,
                                                const QVariantList &newValues) const;
    // Reads the row as it is now in the table (by its key, or by every
    // in-where column when there is no key).
    UpdateStatement refreshStatementFor(const QList<Field *> &fields, const QVariantList &oldValues) const;

    // A column name as written in generated SQL.
    static QString columnSql(const QString &name);
    // A value as it is bound for its field type.
    static QVariant bindValue(const Field &field, const QVariant &value);

private:
    QString whereClause(const QList<Field *> &whereFields, const QVariantList &oldValues, Binds &binds) const;
    QList<Field *> whereFields(const QList<Field *> &fields, const QVariantList &oldValues,
                               const QVariantList &newValues, bool forRefresh) const;

    Query *m_dataSet = nullptr;
    UpdateMode m_updateMode = UpdateMode::WhereAll;
    QString m_tableName;
    bool m_allowCommandText = false;
};

} // namespace platform::data
