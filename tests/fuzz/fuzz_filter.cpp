// The dataset filter parser and its matcher on any text, over a small table
// of every column kind: no crash, no undefined behaviour, no deep recursion
// (nesting is refused with an error).
#include "platform/data/DatabaseError.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/LikePattern.h"
#include "platform/data/RowStore.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

using namespace platform::data;

namespace {

struct Table
{
    std::vector<FilterExpression::Column> columns{{QStringLiteral("TIPO"), FieldType::String},
                                                  {QStringLiteral("NOME"), FieldType::String},
                                                  {QStringLiteral("QTD"), FieldType::Int32},
                                                  {QStringLiteral("VALOR"), FieldType::Float},
                                                  {QStringLiteral("DATA"), FieldType::DateTime},
                                                  {QStringLiteral("CODIGO"), FieldType::Int64}};
    RowStore rows;
    Table()
    {
        std::vector<FieldType> types;
        for (const auto &c : columns)
            types.push_back(c.type);
        rows = RowStore(types);
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t r = rows.appendEmptyRow();
            if (i == 3)
                continue; // a row of nulls
            rows.setValue(r, 0, QStringLiteral("ABN").mid(i, 1));
            rows.setValue(r, 1, QStringLiteral("Casa do Pão %1").arg(i));
            rows.setValue(r, 2, i * 7);
            rows.setValue(r, 3, i * 10.25);
            rows.setValue(r, 4, QDateTime(QDate(2027, 3, 15 + i), QTime(9, 30)));
            rows.setValue(r, 5, qlonglong(i) * 1000000007LL);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Table table;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool ci : {false, true}) {
        try {
            const FilterExpression e = FilterExpression::compile(text, table.columns, ci);
            for (std::uint32_t r = 0; r < table.rows.rowCount(); ++r)
                (void)e.matches(table.rows, r);
        } catch (const DatabaseError &) {
        }
    }
    // the same text as a LIKE pattern against a few names
    const LikePattern like(text, Qt::CaseInsensitive);
    for (const QString &name : {QStringLiteral("Casa do Pão"), QString(), text})
        (void)like.matches(name);
    return 0;
}
