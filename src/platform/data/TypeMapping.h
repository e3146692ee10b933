#pragma once

#include "platform/data/Dialect.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

class QSqlField;

namespace platform::data {

// The type a fetched column is delivered as (the field type of a dataset).
enum class FieldType {
    Unknown,
    String,
    Int8,
    Int16,
    Int32,
    Int64,
    Float,    // 64-bit floating point
    Boolean,
    Date,
    Time,
    DateTime, // date and time with fractions of a second
    Memo,
    Blob,
};

// What the driver reports for a column, in the terms the mapping rules use.
enum class SourceType {
    Other,
    Bcd,      // exact number with scale 0
    FmtBcd,   // exact number with a scale, or of unknown precision and scale
    Integer,
    Float,
    String,
    Memo,
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,
};

struct ColumnSource
{
    SourceType type = SourceType::Other;
    int precision = -1; // -1: not reported
    int scale = -1;
    FieldType driverType = FieldType::Unknown; // what the column is when no rule matches
};

// One rule: a source type with a precision and scale range and the field type
// such columns are delivered as. A bound of -1 means "any".
struct MapRule
{
    SourceType source;
    int minPrecision = -1;
    int maxPrecision = -1;
    int minScale = -1;
    int maxScale = -1;
    FieldType target;
};

// The connection's column type mapping: the first matching rule wins; a column
// that matches none keeps the driver's type.
class TypeMapping
{
public:
    TypeMapping() = default;
    explicit TypeMapping(QList<MapRule> rules) : m_rules(std::move(rules)) {}

    void setRules(QList<MapRule> rules) { m_rules = std::move(rules); }
    const QList<MapRule> &rules() const { return m_rules; }

    FieldType map(const ColumnSource &source) const;
    FieldType map(const QSqlField &field, Dialect dialect) const { return map(classify(field, dialect)); }

    // Reads what the driver (QPSQL or QOCI) reports of a result column.
    static ColumnSource classify(const QSqlField &field, Dialect dialect);

    // Converts a driver value to the representation of the field type
    // (qint8/16/32/64, double, QDate, QTime, QDateTime, QString, QByteArray).
    // A null value stays null, typed as the field type.
    static QVariant convert(const QVariant &value, FieldType type);
    static QMetaType metaTypeOf(FieldType type);

private:
    QList<MapRule> m_rules;
};

} // namespace platform::data
