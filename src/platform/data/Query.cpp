/*
 * Runs a named-parameter statement on a connection and, for a query, loads the whole result into a
 * column-wise RowStore. setSql() derives the parameter list from the text, callers fill in values,
 * and binds() converts them just before execSql() or openCursor() sends the statement.
 * openCursor() settles the column names and types first, because the store is built from those
 * types, then copies the rows and installs both in the dataset in one step.
 */
#include "platform/data/Query.h"

#include "platform/data/OracleDialect.h"

#include "platform/data/DataSet_p.h"
#include "platform/data/DatabaseError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace platform::data {

namespace {

// Not owned. It is read at each connection() call, so changing it also affects existing queries
// that have no connection of their own.
Connection *g_defaultConnection = nullptr;

} // namespace

namespace {

// A whole number as a 64-bit integer when it fits; otherwise the double
// itself (no conversion out of range).
QVariant wholeNumber(double d)
{
    // The literal has no exact double and becomes 2^63, one more than the largest qlonglong; the
    // strict comparisons below therefore keep the cast in range. Halves round away from zero: 2.5
    // gives 3.
    constexpr double limit = 9223372036854775807.0; // 2^63
    const double r = std::round(d);
    if (std::isfinite(r) && r > -limit && r < limit)
        return qlonglong(r);
    return d;
}

} // namespace

QVariant Param::boundValue() const
{
    if (isNull()) {
        // A null that already carries a type keeps it, even when another type was declared.
        if (m_value.isValid() && m_value.metaType().isValid())
            return m_value;
        // a null keeps the declared type, so that the database can tell it
        switch (m_type) {
        case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
            return QVariant(QMetaType::fromType<qlonglong>());
        case FieldType::Float: return QVariant(QMetaType::fromType<double>());
        case FieldType::String: case FieldType::Memo: return QVariant(QMetaType::fromType<QString>());
        case FieldType::Date: return QVariant(QMetaType::fromType<QDate>());
        case FieldType::DateTime: return QVariant(QMetaType::fromType<QDateTime>());
        default: return QVariant();
        }
    }
    switch (m_type) {
    // A value that is already 64-bit skips the trip through double, which is exact only up to
    // 2^53.
    case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
        // integer binds are 64-bit, whatever width was declared
        return m_value.metaType().id() == QMetaType::LongLong ? m_value : wholeNumber(m_value.toDouble());
    case FieldType::Float:
        return m_value.toDouble();
    case FieldType::String: case FieldType::Memo:
        return m_value.toString();
    case FieldType::Date:
        // Drops the time of day, so a date parameter given a timestamp binds just its date.
        return m_value.metaType().id() == QMetaType::QDateTime ? QVariant(m_value.toDateTime().date()) : m_value;
    default:
        break;
    }
    // Integer widths the drivers do not know are bound as long long.
    switch (m_value.metaType().id()) {
    case QMetaType::SChar: case QMetaType::Short: case QMetaType::UChar: case QMetaType::UShort:
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
        return m_value.toLongLong();
    case QMetaType::ULongLong:
        // An unsigned value above the signed maximum would turn negative as a long long, so it is
        // bound as a double, at the cost of its last digits.
        return m_value.toULongLong() > quint64(std::numeric_limits<qlonglong>::max()) ? QVariant(m_value.toDouble())
                                                                                     : QVariant(m_value.toLongLong());
    default:
        return m_value;
    }
}

Query::Query(Connection *connection, QObject *parent)
    : DataSet(parent)
    , m_connection(connection)
{
}

Query::~Query() = default;

void Query::setDefaultConnection(Connection *connection) { g_defaultConnection = connection; }
Connection *Query::defaultConnection() { return g_defaultConnection; }

Connection *Query::connection() const
{
    return m_connection ? m_connection : g_defaultConnection;
}

QStringList Query::parameterNames(const QString &sql)
{
    return OracleDialect::bindNames(sql);
}

QString Query::foldColumnName(const QString &rawName, Dialect dialect)
{
    if (dialect != Dialect::PostgreSQL)
        return rawName;
    QString name = rawName;
    // QPSQL reports result names byte by byte: a quoted alias with accents
    // ("Região") arrives as Latin-1 text of its UTF-8 bytes.
    bool wide = false, high = false;
    // A character above 0xFF cannot come from a single byte, so such a name is already proper text
    // and is not decoded.
    for (const QChar c : rawName) {
        wide = wide || c.unicode() > 0xFF;
        high = high || c.unicode() >= 0x80;
    }
    // The "ã" of "Região" arrives as the two characters "Ã£" (bytes C3 A3) and is joined again
    // here. The name is replaced only when its bytes are valid UTF-8 that encodes back to the same
    // bytes; otherwise it stays as received.
    if (high && !wide) {
        const QByteArray bytes = rawName.toLatin1();
        const QString decoded = QString::fromUtf8(bytes);
        if (!decoded.contains(QChar::ReplacementCharacter) && decoded.toUtf8() == bytes)
            name = decoded;
    }
    // PostgreSQL folds unquoted names to lower case, Oracle to upper: "dt_item" becomes "DT_ITEM",
    // while a name with any capital, such as "Total", is kept.
    if (name == name.toLower())
        return name.toUpper();
    return name;
}

void Query::setSql(const QString &sql)
{
    // The open rows belong to the old text, so they are closed before it is replaced.
    if (active())
        close();
    m_sql = sql;
    Params fresh;
    for (const QString &name : parameterNames(sql)) {
        // Looks in the old list, which is replaced only after the loop. A kept parameter retains
        // its declared type as well as its value. Pointers and references from findParam() or
        // paramByName() must not be used after this call.
        Param *old = findParam(name);
        fresh << (old ? *old : Param(name));
    }
    m_params = fresh;
}

Param *Query::findParam(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("%1: Parâmetro '%2' não encontrado").arg(objectName(), name), m_sql);
}

Binds Query::binds() const
{
    Binds b;
    b.reserve(m_params.size());
    for (const Param &p : m_params)
        b << Bind{p.name(), p.boundValue()};
    return b;
}

int Query::execSql()
{
    Connection *c = connection();
    if (!c)
        throw DatabaseError(QStringLiteral("%1: nenhuma conexão definida").arg(objectName()), m_sql);
    QSqlQuery q = c->execute(m_sql, binds(), true);
    // Qt reports -1 when the count cannot be determined or the statement is a SELECT.
    m_rowsAffected = q.numRowsAffected();
    return m_rowsAffected;
}

void Query::openCursor()
{
    Connection *c = connection();
    if (!c)
        throw DatabaseError(QStringLiteral("%1: nenhuma conexão definida").arg(objectName()), m_sql);
    QSqlQuery q = c->execute(m_sql, binds(), true);
    // The statement has already run by the time this is known, so a non-query opened by mistake
    // still takes effect before the exception.
    if (!q.isSelect())
        throw DatabaseError(QStringLiteral("%1: o comando não retorna registros").arg(objectName()), m_sql);
    const QSqlRecord record = q.record();
    const int n = record.count();
    std::vector<FieldDef> defs;
    std::vector<FieldType> types;
    defs.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const QSqlField f = record.field(i);
        FieldDef def;
        def.name = foldColumnName(f.name(), c->dialect());
        def.type = c->fieldTypeOf(f);
        // Settings are keyed by upper-case name. A type set there replaces the mapped one before
        // the store is built, so values are stored in that type.
        const auto s = d->settings.constFind(def.name.toUpper());
        if (s != d->settings.cend() && s->type)
            def.type = *s->type;
        // The driver's length means characters for texts and total digits for other types; unknown
        // lengths, reported as negative, become 0.
        if (def.type == FieldType::String || def.type == FieldType::Memo)
            def.size = f.length() > 0 ? f.length() : 0;
        else {
            def.precision = f.length() > 0 ? f.length() : 0;
            def.scale = f.precision() > 0 ? f.precision() : 0;
        }
        def.required = f.requiredStatus() == QSqlField::Required;
        defs.push_back(def);
        types.push_back(def.type);
    }
    RowStore store(types);
    std::vector<Column *> columns;
    // Column addresses are stable because the store holds each column through its own pointer, so
    // they are taken once instead of per cell.
    for (int i = 0; i < n; ++i)
        columns.push_back(&store.column(i));
    // Drivers that cannot tell the size return -1; the columns then simply grow as rows arrive.
    const int size = q.size();
    if (size > 0)
        store.reserve(std::size_t(size));
    std::size_t rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            columns[std::size_t(i)]->append(q.value(i));
        ++rows;
    }
    // The loop appends to the columns directly, bypassing the store's own row counter, so the
    // count has to be set here.
    store.setRowCount(rows);
    store.finishLoading();
    d->install(defs, std::move(store));
}

} // namespace platform::data
