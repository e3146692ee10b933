#pragma once

#include "platform/data/TypeMapping.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::data {

// The texts of one column: every distinct text once in one character buffer,
// each cell an index into the list of distinct texts. Texts are shared while
// a result is loaded; a text written later is simply added.
class TextColumn
{
public:
    void reserve(std::size_t rows) { m_ids.reserve(rows); }
    void append(QStringView text);
    void set(std::size_t row, QStringView text);
    QStringView at(std::size_t row) const
    {
        const Entry &e = m_entries[m_ids[row]];
        return QStringView(m_chars.data() + e.start, qsizetype(e.length));
    }
    std::uint32_t idAt(std::size_t row) const { return m_ids[row]; }
    std::size_t distinctCount() const { return m_entries.size(); }
    void finishLoading(); // drops the sharing table and trims the buffers
    std::size_t memoryBytes() const;

private:
    struct Entry
    {
        std::uint32_t start;
        std::uint32_t length;
    };
    std::uint32_t addEntry(QStringView text);
    std::uint32_t intern(QStringView text);
    void growTable();

    std::vector<std::uint32_t> m_ids;
    std::vector<Entry> m_entries;
    std::vector<QChar> m_chars;
    std::vector<std::uint32_t> m_table; // open addressing: entry + 1, 0 = free
    bool m_sharing = true;
};

// One column of a cached result: values of one type packed at their own width,
// with a null bit per cell.
class Column
{
public:
    explicit Column(FieldType type);

    FieldType type() const { return m_type; }
    std::size_t size() const { return m_rows; }
    void reserve(std::size_t rows);

    void appendNull();
    void append(const QVariant &value);    // value already of the column's type or convertible
    void set(std::size_t row, const QVariant &value);
    bool isNull(std::size_t row) const { return (m_nulls[row >> 6] >> (row & 63)) & 1u; }
    QVariant value(std::size_t row) const;

    // Fast typed reads (meaningless on a null cell).
    double number(std::size_t row) const;   // numeric, boolean and date columns
    qint64 integer(std::size_t row) const;  // integer columns; dates as their sort key
    QStringView text(std::size_t row) const { return m_text.at(row); } // text columns only
    const TextColumn &texts() const { return m_text; }
    bool isText() const { return m_type == FieldType::String || m_type == FieldType::Memo; }
    bool isInteger() const;
    // Date columns: the day as a Julian day; date-time columns: milliseconds
    // from the start of Julian day 0 (the value as delivered, without zone).
    static qint64 dateTimeKey(const QDateTime &dt);
    static QDateTime dateTimeFromKey(qint64 key);

    void finishLoading();
    std::size_t memoryBytes() const;

private:
    void setNull(std::size_t row, bool null);
    void writeFixed(std::size_t row, const QVariant &value);
    template<typename T> T fixedAt(std::size_t row) const
    {
        T v;
        std::memcpy(&v, m_fixed.data() + row * sizeof(T), sizeof(T));
        return v;
    }
    template<typename T> void fixedSet(std::size_t row, T v)
    {
        std::memcpy(m_fixed.data() + row * sizeof(T), &v, sizeof(T));
    }

    FieldType m_type;
    int m_width = 0; // bytes per cell of fixed-width types, 0 otherwise
    std::size_t m_rows = 0;
    std::vector<std::uint64_t> m_nulls;
    std::vector<char> m_fixed;
    TextColumn m_text;
    std::vector<QVariant> m_other; // blobs and types without a packed form
};

// The rows of a dataset as columns. Rows are only appended; a removed row
// stays in place and is left out of the dataset's row order.
class RowStore
{
public:
    RowStore() = default;
    explicit RowStore(const std::vector<FieldType> &types);

    int columnCount() const { return int(m_columns.size()); }
    std::size_t rowCount() const { return m_rows; }
    Column &column(int i) { return *m_columns[std::size_t(i)]; }
    const Column &column(int i) const { return *m_columns[std::size_t(i)]; }

    std::uint32_t appendEmptyRow();
    QVariant value(std::uint32_t row, int column) const { return m_columns[std::size_t(column)]->value(row); }
    void setValue(std::uint32_t row, int column, const QVariant &v) { m_columns[std::size_t(column)]->set(row, v); }
    QVariantList rowValues(std::uint32_t row) const;
    void setRowValues(std::uint32_t row, const QVariantList &values);

    void reserve(std::size_t rows);
    void finishLoading();
    void setRowCount(std::size_t rows) { m_rows = rows; }
    std::size_t memoryBytes() const;

private:
    std::vector<std::unique_ptr<Column>> m_columns;
    std::size_t m_rows = 0;
};

} // namespace platform::data
