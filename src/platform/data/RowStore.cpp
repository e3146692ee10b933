/*
 * Keeps a table in memory by column, each in the most compact form its type allows. A Column puts
 * fixed-width types in one byte array, texts in a TextColumn and everything else in a list of
 * variants, with a bitmap marking nulls. Each append adds a slot to the chosen storage even for a
 * null, so a row number indexes it directly. Loading appends values and ends with finishLoading(),
 * which releases spare memory; rows can still be added or changed afterwards.
 */
#include "platform/data/RowStore.h"

#include <QHashFunctions>

namespace platform::data {

// ---------------------------------------------------------------- TextColumn

std::uint32_t TextColumn::addEntry(QStringView text)
{
    // All texts lie end to end in m_chars and an entry records where one starts and how long it
    // is. After "AB" and "CDE" the entries are {0,2} and {2,3}.
    const auto start = std::uint32_t(m_chars.size());
    m_chars.insert(m_chars.end(), text.begin(), text.end());
    m_entries.push_back(Entry{start, std::uint32_t(text.size())});
    return std::uint32_t(m_entries.size() - 1);
}

void TextColumn::growTable()
{
    // The size starts at 1024 and doubles, so it stays a power of two, which lets "& mask" stand
    // in for a modulo.
    const std::size_t size = m_table.empty() ? 1024 : m_table.size() * 2;
    std::vector<std::uint32_t> table(size, 0);
    const std::size_t mask = size - 1;
    // A slot depends on the table size, so every entry is placed again. Slots hold id + 1, as 0
    // marks a free one.
    for (std::uint32_t id = 0; id < m_entries.size(); ++id) {
        const Entry &e = m_entries[id];
        std::size_t h = qHash(QStringView(m_chars.data() + e.start, qsizetype(e.length))) & mask;
        while (table[h] != 0)
            h = (h + 1) & mask;
        table[h] = id + 1;
    }
    m_table.swap(table);
}

std::uint32_t TextColumn::intern(QStringView text)
{
    // The table is kept at most half full, so probing always meets a free slot and ends. With 1024
    // slots the 513th text triggers growth; an empty table grows on first use. This must come
    // before the mask is taken.
    if ((m_entries.size() + 1) * 2 > m_table.size())
        growTable();
    const std::size_t mask = m_table.size() - 1;
    std::size_t h = qHash(text) & mask;
    while (const std::uint32_t slot = m_table[h]) {
        const Entry &e = m_entries[slot - 1];
        // Different texts can share a hash or a probe path, so length and characters are compared
        // before an entry is reused.
        if (e.length == std::uint32_t(text.size())
            && std::equal(text.begin(), text.end(), m_chars.data() + e.start))
            return slot - 1;
        h = (h + 1) & mask;
    }
    // The probe stopped at the free slot where this text belongs, so it can be filled without a
    // second search.
    const std::uint32_t id = addEntry(text);
    m_table[h] = id + 1;
    return id;
}

void TextColumn::append(QStringView text)
{
    // m_ids holds one entry id per row, and with sharing several rows can carry the same id.
    m_ids.push_back(m_sharing ? intern(text) : addEntry(text));
    // Sharing pays for columns that repeat their texts (codes, cities); a
    // column of mostly distinct texts (names) stops looking them up.
    if (m_sharing && m_ids.size() == 4096 && m_entries.size() > 2048) {
        // Ids already handed out stay valid, since only the lookup table goes. The swap frees its
        // memory, which clear() would keep.
        m_sharing = false;
        std::vector<std::uint32_t>().swap(m_table);
    }
}

void TextColumn::set(std::size_t row, QStringView text)
{
    // Rows created by this resize point to entry 0.
    if (row >= m_ids.size())
        m_ids.resize(row + 1, 0);
    if (at(row) == text)
        return;
    // A changed text gets another entry instead of overwriting the old one, which other rows may
    // share. The old characters stay in m_chars.
    m_ids[row] = m_sharing ? intern(text) : addEntry(text);
}

void TextColumn::finishLoading()
{
    // Texts set or appended from now on are stored without looking for an equal one.
    m_sharing = false;
    std::vector<std::uint32_t>().swap(m_table);
    m_chars.shrink_to_fit();
    m_entries.shrink_to_fit();
    m_ids.shrink_to_fit();
}

std::size_t TextColumn::memoryBytes() const
{
    // Counts capacity, not size, so space reserved but unused is included.
    return m_ids.capacity() * sizeof(std::uint32_t) + m_entries.capacity() * sizeof(Entry)
        + m_chars.capacity() * sizeof(QChar) + m_table.capacity() * sizeof(std::uint32_t);
}

// ---------------------------------------------------------------- Column

namespace {

// Bytes per value in the fixed-width array; 0 sends the column to the text or variant storage
// instead.
int widthOf(FieldType type)
{
    switch (type) {
    case FieldType::Int8: case FieldType::Boolean: return 1;
    case FieldType::Int16: return 2;
    case FieldType::Int32: case FieldType::Date: case FieldType::Time: return 4;
    case FieldType::Int64: case FieldType::Float: case FieldType::DateTime: return 8;
    default: return 0;
    }
}

constexpr qint64 kMsPerDay = 86400000;

qint64 toInteger(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: return v.toInt();
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return qRound64(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // Tried as an integer first, so long digit strings stay exact; "12.5" fails that and is
        // rounded to 13, and a text that is no number gives 0.
        const qint64 i = v.toString().toLongLong(&ok);
        return ok ? i : qRound64(v.toString().toDouble());
    }
    default: return v.toLongLong();
    }
}

QDateTime toDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    default: return v.toDateTime();
    }
}

} // namespace

// Milliseconds counted from Julian day 0, so keys sort in time order: midnight of 1970-01-01, day
// 2440588, is 210866803200000. Only the date and clock time enter the key; a time zone is not
// kept.
qint64 Column::dateTimeKey(const QDateTime &dt)
{
    return dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime Column::dateTimeFromKey(qint64 key)
{
    qint64 day = key / kMsPerDay;
    qint64 ms = key % kMsPerDay;
    // Division truncates toward zero, so a negative key needs a step back: -1 gives day 0 and -1
    // ms, corrected to day -1 and 86399999 ms.
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

Column::Column(FieldType type)
    : m_type(type)
    , m_width(widthOf(type))
{
}

bool Column::isInteger() const
{
    switch (m_type) {
    case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
        return true;
    default:
        return false;
    }
}

void Column::reserve(std::size_t rows)
{
    // One bit per row in 64-bit words, rounded up: 65 rows need 2 words.
    m_nulls.reserve((rows + 63) / 64);
    if (m_width)
        m_fixed.reserve(rows * std::size_t(m_width));
    else if (isText())
        m_text.reserve(rows);
    else
        m_other.reserve(rows);
}

void Column::setNull(std::size_t row, bool null)
{
    // Row 70 is bit 6 of word 1. The word must already exist; the append methods add it.
    std::uint64_t &word = m_nulls[row >> 6];
    const std::uint64_t bit = std::uint64_t(1) << (row & 63);
    word = null ? (word | bit) : (word & ~bit);
}

void Column::appendNull()
{
    const std::size_t row = m_rows++;
    // Every 64th row starts a new word of the bitmap.
    if ((row & 63) == 0)
        m_nulls.push_back(0);
    setNull(row, true);
    // The unused slot keeps later values at row * width.
    if (m_width)
        m_fixed.resize(m_fixed.size() + std::size_t(m_width));
    else if (isText())
        m_text.append(QStringView());
    else
        m_other.emplace_back();
}

void Column::append(const QVariant &value)
{
    if (value.isNull()) {
        appendNull();
        return;
    }
    const std::size_t row = m_rows++;
    // The new word is zeroed, which already means not null, so no setNull() call is needed.
    if ((row & 63) == 0)
        m_nulls.push_back(0);
    if (m_width) {
        m_fixed.resize(m_fixed.size() + std::size_t(m_width));
        writeFixed(row, value);
    } else if (isText()) {
        // Reads the QString in place inside the variant, avoiding a temporary for each cell while
        // loading.
        if (value.metaType().id() == QMetaType::QString)
            m_text.append(*static_cast<const QString *>(value.constData()));
        else
            m_text.append(value.toString());
    } else {
        m_other.push_back(m_type == FieldType::Blob ? QVariant(value.toByteArray()) : value);
    }
}

// Writes the bytes only: the slot must exist, and the null bit is the caller's concern.
void Column::writeFixed(std::size_t row, const QVariant &value)
{
    switch (m_type) {
    case FieldType::Int8: fixedSet<qint8>(row, qint8(toInteger(value))); break;
    case FieldType::Int16: fixedSet<qint16>(row, qint16(toInteger(value))); break;
    case FieldType::Int32: fixedSet<qint32>(row, qint32(toInteger(value))); break;
    case FieldType::Int64: fixedSet<qint64>(row, toInteger(value)); break;
    case FieldType::Boolean: fixedSet<quint8>(row, value.toBool() ? 1 : 0); break;
    case FieldType::Float:
        fixedSet<double>(row, value.metaType().id() == QMetaType::Double
                                  ? *static_cast<const double *>(value.constData())
                                  : value.toDouble());
        break;
    case FieldType::Date: {
        const QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate() : toDateTime(value).date();
        // Dates are held as Julian day numbers, so comparing the integers compares the dates.
        fixedSet<qint32>(row, qint32(d.toJulianDay()));
        break;
    }
    case FieldType::Time: {
        const QTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        // At most 86399999, which fits in 32 bits.
        fixedSet<qint32>(row, t.msecsSinceStartOfDay());
        break;
    }
    case FieldType::DateTime: fixedSet<qint64>(row, dateTimeKey(toDateTime(value))); break;
    default: break;
    }
}

void Column::set(std::size_t row, const QVariant &value)
{
    if (value.isNull()) {
        // Fixed-width bytes keep their former value under the null bit, so readers must test the
        // bit first. Texts and variants are emptied.
        setNull(row, true);
        if (isText())
            m_text.set(row, QStringView());
        else if (!m_width)
            m_other[row] = QVariant();
        return;
    }
    setNull(row, false);
    if (m_width)
        writeFixed(row, value);
    else if (isText())
        m_text.set(row, value.toString());
    else
        m_other[row] = m_type == FieldType::Blob ? QVariant(value.toByteArray()) : value;
}

QVariant Column::value(std::size_t row) const
{
    // A null still carries a type, so callers can tell what kind of value is missing. The 8, 16
    // and 32-bit widths all come back as int, null or not.
    if (isNull(row)) {
        switch (m_type) {
        case FieldType::Int8: case FieldType::Int16: case FieldType::Int32:
            return QVariant(QMetaType::fromType<int>());
        case FieldType::Int64: return QVariant(QMetaType::fromType<qlonglong>());
        case FieldType::Unknown: return QVariant();
        default: return QVariant(TypeMapping::metaTypeOf(m_type));
        }
    }
    switch (m_type) {
    case FieldType::Int8: return int(fixedAt<qint8>(row));
    case FieldType::Int16: return int(fixedAt<qint16>(row));
    case FieldType::Int32: return int(fixedAt<qint32>(row));
    case FieldType::Int64: return qlonglong(fixedAt<qint64>(row));
    case FieldType::Boolean: return bool(fixedAt<quint8>(row));
    case FieldType::Float: return fixedAt<double>(row);
    case FieldType::Date: return QDate::fromJulianDay(fixedAt<qint32>(row));
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(fixedAt<qint32>(row));
    case FieldType::DateTime: return dateTimeFromKey(fixedAt<qint64>(row));
    // toString() makes a copy, so the result stays valid when m_chars is later reallocated.
    case FieldType::String: case FieldType::Memo: return m_text.at(row).toString();
    default: return m_other[row];
    }
}

// Does not look at the null bit, so callers test isNull() first. Dates and times come back as
// their stored counts, not as calendar values.
double Column::number(std::size_t row) const
{
    switch (m_type) {
    case FieldType::Float: return fixedAt<double>(row);
    case FieldType::Int8: return fixedAt<qint8>(row);
    case FieldType::Int16: return fixedAt<qint16>(row);
    case FieldType::Int32: return fixedAt<qint32>(row);
    case FieldType::Int64: return double(fixedAt<qint64>(row));
    case FieldType::Boolean: return fixedAt<quint8>(row);
    case FieldType::Date: case FieldType::Time: return fixedAt<qint32>(row);
    // Present-day keys are near 2 * 10^14, well under 2^53, so the double is exact.
    case FieldType::DateTime: return double(fixedAt<qint64>(row));
    case FieldType::String: case FieldType::Memo: return m_text.at(row).toDouble();
    default: return m_other[row].toDouble();
    }
}

// Keeps 64-bit integers and date-time keys exact where number() would pass them through a double.
// Nulls are not checked here either.
qint64 Column::integer(std::size_t row) const
{
    switch (m_type) {
    case FieldType::Int8: return fixedAt<qint8>(row);
    case FieldType::Int16: return fixedAt<qint16>(row);
    case FieldType::Int32: case FieldType::Date: case FieldType::Time: return fixedAt<qint32>(row);
    case FieldType::Int64: case FieldType::DateTime: return fixedAt<qint64>(row);
    case FieldType::Boolean: return fixedAt<quint8>(row);
    // A float rounds, so 2.7 gives 3, while the text "2.7" goes through number() in the default
    // branch and is cut to 2.
    case FieldType::Float: return qRound64(fixedAt<double>(row));
    default: return qint64(number(row));
    }
}

void Column::finishLoading()
{
    m_nulls.shrink_to_fit();
    m_fixed.shrink_to_fit();
    m_other.shrink_to_fit();
    m_text.finishLoading();
}

std::size_t Column::memoryBytes() const
{
    return sizeof(Column) + m_nulls.capacity() * sizeof(std::uint64_t) + m_fixed.capacity()
        + m_text.memoryBytes() + m_other.capacity() * sizeof(QVariant);
}

// ---------------------------------------------------------------- RowStore

RowStore::RowStore(const std::vector<FieldType> &types)
{
    m_columns.reserve(types.size());
    // Each column is allocated separately, so its address survives moves of the vector.
    for (FieldType t : types)
        m_columns.push_back(std::make_unique<Column>(t));
}

std::uint32_t RowStore::appendEmptyRow()
{
    // Every column gets a null, keeping all of them at the same length; the returned number is the
    // new row's index.
    for (auto &c : m_columns)
        c->appendNull();
    return std::uint32_t(m_rows++);
}

QVariantList RowStore::rowValues(std::uint32_t row) const
{
    QVariantList values;
    values.reserve(qsizetype(m_columns.size()));
    for (const auto &c : m_columns)
        values << c->value(row);
    return values;
}

void RowStore::setRowValues(std::uint32_t row, const QVariantList &values)
{
    // Stops at the shorter of the two lists: columns beyond the given values keep what they had,
    // and extra values are ignored.
    for (std::size_t i = 0; i < m_columns.size() && qsizetype(i) < values.size(); ++i)
        m_columns[i]->set(row, values[qsizetype(i)]);
}

void RowStore::reserve(std::size_t rows)
{
    for (auto &c : m_columns)
        c->reserve(rows);
}

void RowStore::finishLoading()
{
    for (auto &c : m_columns)
        c->finishLoading();
}

std::size_t RowStore::memoryBytes() const
{
    // Counts the pointers here; each column adds its own object and buffers below.
    std::size_t total = sizeof(RowStore) + m_columns.capacity() * sizeof(void *);
    for (const auto &c : m_columns)
        total += c->memoryBytes();
    return total;
}

} // namespace platform::data
