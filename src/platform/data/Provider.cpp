/*
 * Turns one changed row into an INSERT, UPDATE or DELETE with named binds, or into a SELECT that
 * reads the row again. statementFor() resolves the table and collects the columns to write; for an
 * UPDATE or DELETE, whereFields() then picks the columns that identify the row and whereClause()
 * compares them with their old values. Old and new values are lists looked up by each field's
 * index(). Nothing is executed here: the caller receives the text and its binds.
 */
#include "platform/data/Provider.h"

#include "platform/Variants.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"

#include <QRegularExpression>

namespace platform::data {

namespace {

// Keeps large values out of the WHERE clause, where columns are tested with "=", an operator
// Oracle does not accept on LOB columns. Key columns are not passed through this test.
bool comparable(const Field &f)
{
    return f.dataType() != FieldType::Blob && f.dataType() != FieldType::Memo;
}

} // namespace

Provider::Provider(Query *dataSet, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
}

Connection *Provider::connection() const
{
    // A dataset without a connection of its own falls back to the same default inside
    // Query::connection().
    return m_dataSet ? m_dataSet->connection() : Query::defaultConnection();
}

QString Provider::tableName() const
{
    // The callback takes a non-const Provider, hence the const_cast in this const method. An empty
    // answer falls through to the next source.
    if (OnGetTableName) {
        const QString t = OnGetTableName(const_cast<Provider &>(*this));
        if (!t.isEmpty())
            return t;
    }
    if (!m_tableName.isEmpty())
        return m_tableName;
    if (!m_dataSet)
        return {};
    // The first table after FROM, outside strings and comments.
    QString text = m_dataSet->sql();
    // Strings and comments are blanked first so that a FROM inside them cannot match; the dot has
    // to match newlines for block comments that span lines. "SELECT 'FROM x' AS a FROM erp.item i"
    // yields "erp.item".
    static const QRegularExpression strip(QStringLiteral("'(?:[^']|'')*'|/\\*.*?\\*/|--[^\\n]*"),
                                          QRegularExpression::DotMatchesEverythingOption);
    text.replace(strip, QStringLiteral(" "));
    // A name must follow FROM directly, so "FROM (SELECT * FROM item)" passes over the parenthesis
    // and yields "item".
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][\\w$#]*(?:\\.[A-Za-z_][\\w$#]*)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Provider::columnSql(const QString &name)
{
    // Plain names stay unquoted, leaving the database to fold their case. Anything else is quoted
    // with inner quotes doubled: A"B becomes "A""B".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QVariant Provider::bindValue(const Field &field, const QVariant &value)
{
    // The field converts first, so the null test below sees the converted value, not the one
    // passed in.
    const QVariant v = field.convert(value);
    if (v.isNull()) {
        // a typed null, in a type every driver binds
        switch (field.dataType()) {
        case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: return QVariant(QMetaType::fromType<int>());
        case FieldType::Int64: return QVariant(QMetaType::fromType<qlonglong>());
        case FieldType::Unknown: return QVariant();
        default: return QVariant(v.metaType());
        }
    }
    return v;
}

QList<Field *> Provider::whereFields(const QList<Field *> &fields, const QVariantList &oldValues,
                                     const QVariantList &newValues, bool forRefresh) const
{
    // Keys are gathered whatever the mode, because a refresh with at least one key uses them alone
    // and ignores m_updateMode.
    QList<Field *> keys;
    for (Field *f : fields) {
        if (f->providerFlags().testFlag(ProviderFlag::InKey))
            keys << f;
    }
    QList<Field *> out;
    const UpdateMode mode = forRefresh && !keys.isEmpty() ? UpdateMode::WhereKeyOnly : m_updateMode;
    switch (mode) {
    case UpdateMode::WhereKeyOnly:
        out = keys;
        break;
    case UpdateMode::WhereAll:
        for (Field *f : fields) {
            if (f->providerFlags().testFlag(ProviderFlag::InWhere) && comparable(*f))
                out << f;
        }
        break;
    case UpdateMode::WhereChanged:
        out = keys;
        for (Field *f : fields) {
            // The contains() test stops a key column that is also in-where from being compared
            // twice.
            if (out.contains(f) || !comparable(*f) || !f->providerFlags().testFlag(ProviderFlag::InWhere))
                continue;
            // A delete passes no new values, so in this mode it finds its row by the key alone.
            if (!newValues.isEmpty() && !platform::sameStoredValue(oldValues.value(f->index()), newValues.value(f->index())))
                out << f;
        }
        break;
    }
    // An empty list would give a WHERE with no condition, so the statement is refused here, before
    // any text is built.
    if (out.isEmpty())
        throw DatabaseError(QStringLiteral("Não foi possível localizar o registro. Nenhuma chave especificada"));
    return out;
}

QString Provider::whereClause(const QList<Field *> &where, const QVariantList &oldValues, Binds &binds) const
{
    QStringList parts;
    for (Field *f : where) {
        const QVariant v = oldValues.value(f->index());
        // "= NULL" is never true in SQL, so a null old value needs IS NULL and takes no bind. An
        // empty text is treated likewise, as Oracle stores '' as NULL.
        if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())) {
            parts << columnSql(f->fieldName()) + QStringLiteral(" IS NULL");
        } else {
            // Numbering continues from the binds already in the list: after a SET part with P1 and
            // P2, the first compared column gets P3, so names stay unique within a statement.
            const QString name = QStringLiteral("P%1").arg(binds.size() + 1);
            parts << columnSql(f->fieldName()) + QStringLiteral(" = :") + name;
            binds << Bind{name, bindValue(*f, v)};
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

std::optional<UpdateStatement> Provider::statementFor(UpdateKind kind, const QList<Field *> &fields,
                                                      const QVariantList &oldValues,
                                                      const QVariantList &newValues) const
{
    const QString table = tableName();
    if (table.isEmpty())
        throw DatabaseError(QStringLiteral("Nome da tabela para atualização não informado"));
    UpdateStatement st;
    switch (kind) {
    case UpdateKind::Insert: {
        QStringList cols, values;
        for (Field *f : fields) {
            if (!f->providerFlags().testFlag(ProviderFlag::InUpdate))
                continue;
            const QVariant v = newValues.value(f->index());
            // Null columns are left out of the INSERT, which lets a default declared in the table
            // apply.
            if (!v.isValid() || v.isNull())
                continue;
            const QString name = QStringLiteral("P%1").arg(st.binds.size() + 1);
            cols << columnSql(f->fieldName());
            values << u':' + name;
            st.binds << Bind{name, bindValue(*f, v)};
        }
        if (cols.isEmpty())
            throw DatabaseError(QStringLiteral("Nenhum campo a incluir na tabela %1").arg(table));
        st.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        return st;
    }
    case UpdateKind::Modify: {
        QStringList sets;
        for (Field *f : fields) {
            if (!f->providerFlags().testFlag(ProviderFlag::InUpdate))
                continue;
            const QVariant nv = newValues.value(f->index());
            // Only columns whose stored value differs are written. Unlike in an INSERT, a new null
            // is kept here and bound as a typed null, since it must overwrite the old value.
            if (platform::sameStoredValue(oldValues.value(f->index()), nv))
                continue;
            const QString name = QStringLiteral("P%1").arg(st.binds.size() + 1);
            sets << columnSql(f->fieldName()) + QStringLiteral(" = :") + name;
            st.binds << Bind{name, bindValue(*f, nv)};
        }
        // Tested before the WHERE clause is built, so an unchanged row returns no statement even
        // when it could not be identified.
        if (sets.isEmpty())
            return std::nullopt;
        // st.binds already holds the SET values and is extended in place by the WHERE values.
        const QString where = whereClause(whereFields(fields, oldValues, newValues, false), oldValues, st.binds);
        st.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where);
        return st;
    }
    case UpdateKind::Delete: {
        const QString where = whereClause(whereFields(fields, oldValues, {}, false), oldValues, st.binds);
        st.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
        return st;
    }
    }
    return std::nullopt;
}

UpdateStatement Provider::refreshStatementFor(const QList<Field *> &fields, const QVariantList &oldValues) const
{
    UpdateStatement st;
    // The old values locate the row, so after a key change the caller has to pass the values now
    // in the table.
    const QString where = whereClause(whereFields(fields, oldValues, {}, true), oldValues, st.binds);
    st.sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tableName(), where);
    return st;
}

} // namespace platform::data
