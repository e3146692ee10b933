/*
 * Gives typed access to one column of the dataset's current row. Reads go through the dataset's
 * private state to the row store at the cursor's row, so the same Field returns another value once
 * the cursor moves; writes are handed to DataSetPrivate::setFieldValue(). convert() brings a loose
 * QVariant to the column's type or throws DatabaseError, the typed readers go the other way, and
 * formatValue() adds the display mask. Reading or writing a value needs an owning dataset, because
 * m_dataSet is dereferenced there without a test.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSet_p.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DisplayFormat.h"

#include <QRegularExpression>

#include <limits>

namespace platform::data {

namespace {

[[noreturn]] void refuse(const QString &text, const char *what)
{
    // Both parts are filled in by one arg() call, so a "%2" typed by the user inside the text is
    // not taken as a placeholder.
    throw DatabaseError(QStringLiteral("'%1' não é %2").arg(text, QString::fromUtf8(what)));
}

double parseFloatText(const QString &text)
{
    QString t = text.trimmed();
    // A comma marks Brazilian notation, where points only group thousands: "1.234,5" is read as
    // 1234.5. Without a comma the point is the decimal separator, so "1.234" is 1.234.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        refuse(text, "um valor de ponto flutuante válido");
    return v;
}

// Tries day/month/year with an optional time first and ISO notation next, and throws when neither
// gives a valid date.
QDateTime parseDateTimeText(const QString &text)
{
    static const QRegularExpression br(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = br.match(text);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years fall in this century: "31/12/24" is 31 December 2024.
        if (m.captured(3).size() == 2)
            year += 2000;
        const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
        const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                         m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                         m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        // The pattern checks only the shape, so "31/02/2024" matches but fails here and is refused
        // at the end.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    QDateTime iso = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (iso.isValid())
        return iso;
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (d.isValid())
        return d.startOfDay();
    refuse(text, "uma data válida");
}

} // namespace

bool Field::isNumeric() const
{
    switch (m_type) {
    case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
    case FieldType::Float:
        return true;
    default:
        return false;
    }
}

bool Field::isDateTime() const
{
    return m_type == FieldType::Date || m_type == FieldType::DateTime || m_type == FieldType::Time;
}

Qt::Alignment Field::alignment() const
{
    return isNumeric() ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

void Field::setDisplayFormat(const QString &mask)
{
    if (mask == m_displayFormat)
        return;
    m_displayFormat = mask;
    // The stored values stay the same, but their text changes, so views must be told to read all
    // rows again. A closed dataset has no rows to refresh.
    if (m_dataSet && m_dataSet->active())
        m_dataSet->d->notifyReset();
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_dataSet && m_dataSet->active())
        m_dataSet->d->notifyReset();
}

QVariant Field::value() const
{
    const DataSetPrivate &d = *m_dataSet->d;
    // Without a current row currentPhysical() would index the view out of range. The null returned
    // instead still has the column's type.
    if (!d.active || !d.hasCurrent())
        return convert(QVariant());
    return d.store.value(d.currentPhysical(), m_index);
}

bool Field::isNull() const
{
    const DataSetPrivate &d = *m_dataSet->d;
    if (!d.active || !d.hasCurrent())
        return true;
    return d.store.column(m_index).isNull(d.currentPhysical());
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->d->setFieldValue(*this, value);
}

// Looks for the old value from the most to the least specific source: the logged change, the
// snapshot of a running edit, null for a new row, and finally the present value.
QVariant Field::oldValue() const
{
    const DataSetPrivate &d = *m_dataSet->d;
    if (!d.active || !d.hasCurrent())
        return value();
    const quint32 row = d.currentPhysical();
    const PendingChange *change = d.changeOf(row);
    // The logged change comes before the snapshot, so a row edited again while its change is
    // pending still reports the values kept in the log. An Insert entry is passed over, as a new
    // row has no earlier values.
    if (change && change->kind != UpdateKind::Insert)
        return change->oldValues.value(m_index);
    if (d.state == DataSetState::Edit && !d.snapshot.isEmpty())
        return d.snapshot.value(m_index);
    if (d.flags[row] == DataSetPrivate::Inserted || d.state == DataSetState::Insert)
        return convert(QVariant());
    return value();
}

// Ignores the display mask, which displayText() applies. Floats use the decimal comma, a form that
// parseFloatText() reads back.
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Float: return DisplayFormat::generalFloat(v.toDouble());
    case FieldType::Date: return DisplayFormat::formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate().startOfDay());
    case FieldType::DateTime: return DisplayFormat::formatDateTime({}, v.toDateTime());
    case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (m_type == FieldType::Float)
        return qRound64(v.toDouble());
    // Text that is no whole number gives 0 here, whereas asFloat() throws on text it can't read.
    if (m_type == FieldType::String || m_type == FieldType::Memo)
        return convert(v).isNull() ? 0 : QVariant(v.toString().trimmed()).toLongLong();
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (m_type == FieldType::String || m_type == FieldType::Memo)
        return parseFloatText(v.toString());
    if (m_type == FieldType::DateTime) {
        // days since 30/12/1899, as the original runtime counts date-times
        const QDateTime dt = v.toDateTime();
        // Whole days plus the elapsed part of the day: noon on 31/12/1899 gives 1 + 43200000 /
        // 86400000.0 = 1.5.
        return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (m_type == FieldType::String || m_type == FieldType::Memo) {
        const QString s = v.toString().trimmed().toUpper();
        // Any other text counts as false and raises no error.
        return s == u"TRUE" || s == u"T" || s == u"S" || s == u"Y" || s == u"1" || s == u"-1";
    }
    return v.toBool() || v.toDouble() != 0;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Date: return v.toDate().startOfDay();
    case FieldType::DateTime: return v.toDateTime();
    // Throws DatabaseError when the text holds no valid date.
    case FieldType::String: case FieldType::Memo: return parseDateTimeText(v.toString());
    default: return v.toDateTime();
    }
}

void Field::setAsString(const QString &text)
{
    // Empty text clears a field, except in text columns, where it is a value of its own. convert()
    // would refuse an empty string for a number, a boolean or a date.
    setValue(text.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo ? QVariant() : QVariant(text));
}

// Null or invalid input becomes a null of the column's own type, so the type is kept even without
// a value. Text is parsed by the same Brazilian rules as user input, and text that doesn't fit a
// number, boolean or date column throws.
QVariant Field::convert(const QVariant &v) const
{
    const bool null = !v.isValid() || v.isNull();
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo:
        if (null)
            return QVariant(QMetaType::fromType<QString>());
        // QVariant's own conversion would write a decimal point; this gives "1234,5", the notation
        // used elsewhere for numbers.
        if (v.metaType().id() == QMetaType::Double)
            return DisplayFormat::generalFloat(v.toDouble());
        return v.toString();
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        if (null)
            return m_type == FieldType::Int64 ? QVariant(QMetaType::fromType<qlonglong>())
                                              : QVariant(QMetaType::fromType<int>());
        qint64 i;
        if (v.metaType().id() == QMetaType::QString) {
            bool ok = false;
            // Text must be a whole number, so "12,5" is refused, while a floating-point value is
            // rounded to the nearest integer below.
            i = v.toString().trimmed().toLongLong(&ok);
            if (!ok)
                refuse(v.toString(), "um valor inteiro válido");
        } else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            i = qRound64(v.toDouble());
        } else {
            bool ok = false;
            i = v.toLongLong(&ok);
            if (!ok)
                refuse(v.toString(), "um valor inteiro válido");
        }
        // The range is tested after rounding, so 127.6 becomes 128 and is refused for Int8. For
        // Int64 the limits are those of qint64 itself.
        qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        if (m_type == FieldType::Int8) { lo = -128; hi = 127; }
        if (m_type == FieldType::Int16) { lo = -32768; hi = 32767; }
        if (m_type == FieldType::Int32) { lo = std::numeric_limits<qint32>::min(); hi = std::numeric_limits<qint32>::max(); }
        if (i < lo || i > hi)
            throw DatabaseError(QStringLiteral("%1 não é um valor válido para o campo '%2'. A faixa permitida é de %3 a %4")
                                    .arg(i).arg(displayLabel()).arg(lo).arg(hi));
        // The smaller integer types share int as their storage type; the range check above keeps
        // this narrowing from losing digits.
        return m_type == FieldType::Int64 ? QVariant(qlonglong(i)) : QVariant(int(i));
    }
    case FieldType::Float:
        if (null)
            return QVariant(QMetaType::fromType<double>());
        if (v.metaType().id() == QMetaType::QString)
            return parseFloatText(v.toString());
        {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                refuse(v.toString(), "um valor de ponto flutuante válido");
            return d;
        }
    case FieldType::Boolean:
        if (null)
            return QVariant(QMetaType::fromType<bool>());
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            if (s == u"TRUE" || s == u"T" || s == u"S" || s == u"1" || s == u"-1") return true;
            if (s == u"FALSE" || s == u"F" || s == u"N" || s == u"0") return false;
            // Stricter than asBoolean(): text outside the two lists is refused instead of being
            // read as false.
            refuse(v.toString(), "um valor lógico válido");
        }
        return v.toBool();
    case FieldType::Date:
        if (null)
            return QVariant(QMetaType::fromType<QDate>());
        if (v.metaType().id() == QMetaType::QString)
            return parseDateTimeText(v.toString()).date();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v.toDate();
    case FieldType::DateTime:
        if (null)
            return QVariant(QMetaType::fromType<QDateTime>());
        if (v.metaType().id() == QMetaType::QString)
            return parseDateTimeText(v.toString());
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().startOfDay();
        return v.toDateTime();
    case FieldType::Time:
        if (null)
            return QVariant(QMetaType::fromType<QTime>());
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (v.metaType().id() == QMetaType::QString)
            return QTime::fromString(v.toString().trimmed(), Qt::ISODate);
        return v.toTime();
    case FieldType::Blob:
        return null ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(v.toByteArray());
    case FieldType::Unknown:
        // With no known type there is nothing to convert to, so the value passes through
        // unchanged, null included.
        return v;
    }
    return v;
}

QString Field::displayText() const
{
    return formatValue(value());
}

// Works on the value passed in, not on the current row, so it can format any value of this column.
// Null gives empty text whatever the mask.
QString Field::formatValue(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Float:
        return DisplayFormat::formatFloat(m_displayFormat, v.toDouble());
    case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
        // A masked integer goes through formatFloat() to get its grouping: "###,###0" shows
        // 1234567 as "1.234.567".
        return m_displayFormat.isEmpty() ? QString::number(v.toLongLong())
                                         : DisplayFormat::formatFloat(m_displayFormat, double(v.toLongLong()));
    case FieldType::Date:
        return DisplayFormat::formatDateTime(m_displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : m_displayFormat,
                                             v.toDate().startOfDay());
    case FieldType::DateTime:
        // An empty mask is passed on as it is, because formatDateTime() then leaves out a midnight
        // time.
        return DisplayFormat::formatDateTime(m_displayFormat, v.toDateTime());
    case FieldType::Time:
        // formatDateTime() returns nothing for an invalid date-time, so the bare time is given a
        // fixed date. The default mask writes minutes as "nn", which can't be mistaken for a
        // month.
        return DisplayFormat::formatDateTime(m_displayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : m_displayFormat,
                                             QDateTime(QDate(1899, 12, 30), v.toTime()));
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

} // namespace platform::data
