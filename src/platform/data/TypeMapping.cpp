/*
 * Decides which field type a result column is delivered as and brings driver values into that
 * type. classify() reduces a driver's field description to a ColumnSource, with one reader for
 * each driver. map() compares that with the rules in order and falls back to the driver type
 * stored in it. convert() then casts single values to the chosen type, using metaTypeOf() for
 * typed nulls and to recognise types that need no conversion.
 */
#include "platform/data/TypeMapping.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>

namespace platform::data {

namespace {

// PostgreSQL type OIDs reported by the QPSQL driver (QSqlField::typeID()).
enum PgOid {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25,
    OidOid = 26, Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043,
    DateOid = 1082, TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184,
    NumericOid = 1700,
};

// Both bounds are inclusive and a negative bound is open: with lo -1 and hi 10, the value 10
// passes and 11 does not.
bool inRange(int value, int lo, int hi)
{
    return (lo < 0 || value >= lo) && (hi < 0 || value <= hi);
}

ColumnSource fromPostgres(const QSqlField &field)
{
    ColumnSource s;
    switch (field.typeID()) {
    case NumericOid:
        // For a numeric column length() carries the precision and precision() the scale. Without a
        // declared length both stay -1, so the scale test below fails and the column becomes
        // FmtBcd, delivered as Float. numeric(10,0) gives Bcd and Int64, numeric(20,0) gives Bcd
        // and Float, numeric(12,2) gives FmtBcd and Float.
        s.precision = field.length() > 0 ? field.length() : -1;
        s.scale = field.length() > 0 ? field.precision() : -1;
        if (s.scale == 0) {
            s.type = SourceType::Bcd;
            // a whole number too wide for the rules: 64-bit while it fits
            s.driverType = s.precision <= 18 ? FieldType::Int64 : FieldType::Float;
        } else {
            s.type = SourceType::FmtBcd;
            s.driverType = FieldType::Float;
        }
        return s;
    case Int2Oid: s.type = SourceType::Integer; s.driverType = FieldType::Int16; return s;
    case Int4Oid: case OidOid: s.type = SourceType::Integer; s.driverType = FieldType::Int32; return s;
    case Int8Oid: s.type = SourceType::Integer; s.driverType = FieldType::Int64; return s;
    case Float4Oid: case Float8Oid: s.type = SourceType::Float; s.driverType = FieldType::Float; return s;
    case BoolOid: s.type = SourceType::Boolean; s.driverType = FieldType::Boolean; return s;
    case ByteaOid: s.type = SourceType::Blob; s.driverType = FieldType::Blob; return s;
    case TextOid: s.type = SourceType::Memo; s.driverType = FieldType::Memo; return s;
    case DateOid: s.type = SourceType::Date; s.driverType = FieldType::Date; return s;
    case TimeOid: s.type = SourceType::Time; s.driverType = FieldType::Time; return s;
    // Timestamps with and without time zone look the same to the rules.
    case TimestampOid: case TimestampTzOid:
        s.type = SourceType::DateTime; s.driverType = FieldType::DateTime; return s;
    case BpcharOid: case VarcharOid:
        s.type = SourceType::String; s.driverType = FieldType::String;
        // The declared length travels as precision, so rules can choose by text length.
        s.precision = field.length();
        return s;
    default:
        break;
    }
    // Anything else (domains such as oracle.date report their base type; other
    // types arrive as the driver's Qt type).
    switch (field.metaType().id()) {
    case QMetaType::QDateTime: s.type = SourceType::DateTime; s.driverType = FieldType::DateTime; break;
    case QMetaType::QDate: s.type = SourceType::Date; s.driverType = FieldType::Date; break;
    case QMetaType::Int: s.type = SourceType::Integer; s.driverType = FieldType::Int32; break;
    case QMetaType::LongLong: s.type = SourceType::Integer; s.driverType = FieldType::Int64; break;
    case QMetaType::Double: s.type = SourceType::Float; s.driverType = FieldType::Float; break;
    case QMetaType::Bool: s.type = SourceType::Boolean; s.driverType = FieldType::Boolean; break;
    case QMetaType::QByteArray: s.type = SourceType::Blob; s.driverType = FieldType::Blob; break;
    default: s.type = SourceType::String; s.driverType = FieldType::String; break;
    }
    return s;
}

ColumnSource fromOracle(const QSqlField &field)
{
    // QOCI reports NUMBER as double or text with length (precision) and
    // precision (scale); whole numbers of small precision as int.
    ColumnSource s;
    switch (field.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::QString:
        // Text with a negative precision() is real character data; with zero or more it is a
        // NUMBER delivered as text and is classified below like a double.
        if (field.metaType().id() == QMetaType::QString && field.precision() < 0) {
            s.type = SourceType::String; s.driverType = FieldType::String;
            s.precision = field.length();
            return s;
        }
        s.precision = field.length();
        s.scale = field.precision();
        s.type = s.scale == 0 ? SourceType::Bcd : SourceType::FmtBcd;
        // Int64 needs a known precision of at most 18, since each 18-digit number fits 64 bits
        // while a 19-digit one may not. Length 10 with scale 0 gives Int64; length 38, or none
        // reported, gives Float.
        s.driverType = s.scale == 0 && s.precision > 0 && s.precision <= 18 ? FieldType::Int64
                                                                            : FieldType::Float;
        return s;
    case QMetaType::Int:
    case QMetaType::LongLong:
        // The driver's integer type already implies a scale of 0, so rules with scale bounds can
        // match.
        s.type = SourceType::Bcd; s.precision = field.length(); s.scale = 0;
        s.driverType = FieldType::Int64;
        return s;
    case QMetaType::QDateTime: s.type = SourceType::DateTime; s.driverType = FieldType::DateTime; return s;
    case QMetaType::QByteArray: s.type = SourceType::Blob; s.driverType = FieldType::Blob; return s;
    default: s.type = SourceType::String; s.driverType = FieldType::String; return s;
    }
}

} // namespace

// Each dialect other than PostgreSQL is read the Oracle way.
ColumnSource TypeMapping::classify(const QSqlField &field, Dialect dialect)
{
    return dialect == Dialect::PostgreSQL ? fromPostgres(field) : fromOracle(field);
}

// Order matters, so a narrow rule must stand before a wider one for the same source type. With a
// single rule for Bcd, precision 1 to 4, scale 0 to 0, target Int16, a column of precision 3 and
// scale 0 becomes Int16, while precision 12 keeps its driver type.
FieldType TypeMapping::map(const ColumnSource &source) const
{
    for (const MapRule &rule : m_rules) {
        if (rule.source != source.type)
            continue;
        // An unreported precision counts as 0: it passes an open or zero lower bound whatever the
        // upper one is, but fails a minimum of 1.
        if (!inRange(source.precision < 0 ? 0 : source.precision, rule.minPrecision, rule.maxPrecision))
            continue;
        if (source.scale < 0 && (rule.minScale >= 0 || rule.maxScale >= 0))
            continue; // unknown scale matches only rules that accept any scale
        if (!inRange(source.scale, rule.minScale, rule.maxScale))
            continue;
        return rule.target;
    }
    return source.driverType;
}

// Unknown yields an invalid QMetaType, which convert() takes as the sign to return the value
// unchanged.
QMetaType TypeMapping::metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::String: case FieldType::Memo: return QMetaType::fromType<QString>();
    case FieldType::Int8: return QMetaType::fromType<qint8>();
    case FieldType::Int16: return QMetaType::fromType<qint16>();
    case FieldType::Int32: return QMetaType::fromType<qint32>();
    case FieldType::Int64: return QMetaType::fromType<qint64>();
    case FieldType::Float: return QMetaType::fromType<double>();
    case FieldType::Boolean: return QMetaType::fromType<bool>();
    case FieldType::Date: return QMetaType::fromType<QDate>();
    case FieldType::Time: return QMetaType::fromType<QTime>();
    case FieldType::DateTime: return QMetaType::fromType<QDateTime>();
    case FieldType::Blob: return QMetaType::fromType<QByteArray>();
    case FieldType::Unknown: break;
    }
    return QMetaType();
}

QVariant TypeMapping::convert(const QVariant &value, FieldType type)
{
    const QMetaType target = metaTypeOf(type);
    if (!target.isValid())
        return value;
    // Handled before the casts, which would turn a null into 0, false or an empty text.
    if (value.isNull())
        return QVariant(target);
    switch (type) {
    // The integer cases go through double and round to the nearest whole number, so 2.6 becomes 3.
    // The range is not checked here; the target type has to be wide enough for the column.
    case FieldType::Int8: return QVariant::fromValue(qint8(qRound64(value.toDouble())));
    case FieldType::Int16: return QVariant::fromValue(qint16(qRound64(value.toDouble())));
    case FieldType::Int32: return QVariant::fromValue(qint32(qRound64(value.toDouble())));
    case FieldType::Int64:
        // Text is parsed as an integer first because a double holds only 53 bits exactly:
        // 9007199254740993 would come back as 9007199254740992. Text such as "12.0" fails that
        // parse and takes the rounding path to 12.
        if (value.metaType().id() == QMetaType::QString) {
            bool ok = false;
            const qint64 v = value.toString().toLongLong(&ok);
            if (ok)
                return QVariant::fromValue(v);
        }
        return QVariant::fromValue(qint64(qRound64(value.toDouble())));
    case FieldType::Float: return QVariant::fromValue(value.toDouble());
    case FieldType::Boolean: return QVariant::fromValue(value.toBool());
    case FieldType::Date: return QVariant::fromValue(value.toDate());
    case FieldType::Time: return QVariant::fromValue(value.toTime());
    case FieldType::DateTime: return QVariant::fromValue(value.toDateTime());
    case FieldType::String: case FieldType::Memo: return QVariant::fromValue(value.toString());
    case FieldType::Blob: return QVariant::fromValue(value.toByteArray());
    case FieldType::Unknown: break;
    }
    return value;
}

} // namespace platform::data
