#pragma once

#include <QVariant>

// Small questions about values that the data layer and the controls ask alike.
namespace platform {

// Invalid or null: no value.
inline bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

inline bool isNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

inline bool isDateValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// The same stored value: two nulls are the same, a null and a value are not.
inline bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    const bool na = isNullValue(a);
    const bool nb = isNullValue(b);
    if (na || nb)
        return na == nb;
    return a == b;
}

// The same value as the operator sees it: numbers by number (1 and 1.0 and
// "1"), everything else by text.
inline bool sameShownValue(const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    if (isNumberValue(a) || isNumberValue(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

} // namespace platform
