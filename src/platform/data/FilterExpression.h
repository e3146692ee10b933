#pragma once

#include "platform/data/TypeMapping.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::data {

class RowStore;

// A dataset filter written as the windows write it:
//   TIPO IN ('A','B') AND DATA_AGENDA_FILTRO = '15/03/2027'
//   NOT SEQUENCIAL_PRODUTO IN (1 , 2)    NOME LIKE '%D''AVILA%'
// Identifiers (bare, [bracketed] or "quoted"), text literals in single
// quotes (a doubled quote is a quote), numbers, NULL; = <> != < > <= >=,
// [NOT] IN (...), [NOT] LIKE with % and _, IS [NOT] NULL, AND, OR, NOT,
// parentheses, and UPPER/LOWER/TRIM of a value. A text compared with a date
// column is read as "dd/mm/yyyy[ hh:nn[:ss]]" or "yyyy-mm-dd[ hh:mm[:ss]]".
// The text is parsed once into a predicate over the dataset's columns;
// nothing of it ever reaches the database.
class FilterExpression
{
public:
    struct Column
    {
        QString name;
        FieldType type;
    };

    FilterExpression();
    ~FilterExpression();
    FilterExpression(const FilterExpression &);
    FilterExpression &operator=(const FilterExpression &);

    // Throws DatabaseError on a syntax error or a name that is not a column
    // (matched without regard to case).
    static FilterExpression compile(const QString &text, const std::vector<Column> &columns,
                                    bool caseInsensitive = false);

    bool isEmpty() const { return !m_root; }
    bool matches(const RowStore &rows, std::uint32_t row) const;

    // A text literal for a filter: quoted, quotes inside doubled.
    static QString quoted(const QString &value);

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace platform::data
