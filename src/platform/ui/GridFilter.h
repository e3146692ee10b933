#pragma once

#include "platform/data/LikePattern.h"

#include <QCollator>
#include <QList>
#include <QSortFilterProxyModel>
#include <QVariant>

namespace platform::ui {

// How a criterion of the grid's own filter compares a cell with its value.
//
// Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual compare typed
// values: a number column compares numbers (the text "12" equals 12 and
// 12,0, never 112), a date column compares dates (text read with the short
// date format; without a time part only the day counts), a text column
// compares texts. A value that cannot be read as the column's type matches
// nothing (and NotEqual everything). A null value matches null cells.
//
// Like and NotLike match a pattern against the cell's text: '%' stands for
// any run of characters and '_' for one; without '%' the whole text must
// match. Numbers are matched in their plain form (no thousands separators,
// ',' for decimals) and dates in the short date format, so "%12%" finds
// 12, 112 and 120 in a number column.
//
// IsNull and IsNotNull ignore the value.
enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    IsNull,
    IsNotNull,
};

struct FilterCriterion
{
    QString fieldName;
    FilterOperator op = FilterOperator::Equal;
    QVariant value;
};

// The grid's own filter: criteria on named columns, all of which a row must
// meet, applied on top of whatever rows the underlying model shows. Columns
// are found by the header's field name (case-insensitive), falling back to
// the header text.
//
// Two sets of criteria live side by side: those set by code (addCriterion,
// clear) and those the operator picks from the column headers, one per
// column (setColumnCriterion). Clearing one set leaves the other alone.
//
// It also sorts, by typed values (see compareValues), when sort() is called
// with a column; sort(-1) gives back the model's own order.
class GridFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridFilter(QObject *parent = nullptr);
    ~GridFilter() override;

    // Changes between beginUpdate() and endUpdate() refilter once, at the end.
    void beginUpdate();
    void endUpdate();

    void addCriterion(const QString &fieldName, FilterOperator op, const QVariant &value = {});
    void clear();
    QList<FilterCriterion> criteria() const;
    bool isEmpty() const;

    // The operator's criterion on one column (replacing the one it had).
    void setColumnCriterion(const FilterCriterion &criterion);
    void removeColumnCriterion(const QString &fieldName);
    void clearColumnCriteria();
    // The column's criterion, or nullptr when the column has none.
    const FilterCriterion *columnCriterion(const QString &fieldName) const;
    QList<FilterCriterion> columnCriteria() const { return m_columnCriteria; }

    // Whether a source row meets every criterion of both sets except the
    // operator's on one column (what that column's value list offers).
    bool acceptsRowIgnoringColumn(int sourceRow, const QString &fieldName) const;

    // Orders two cell values: null first, numbers as numbers, dates as
    // dates, texts by Brazilian Portuguese collation.
    int compareValues(const QVariant &a, const QVariant &b) const;

    // An inactive filter keeps its criteria but lets every row through.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Text comparisons (Equal on texts, Like) ignore case when set.
    void setCaseInsensitive(bool on);
    bool isCaseInsensitive() const { return m_caseInsensitive; }

    // The source column whose header names the field; -1 when none does.
    int sourceColumnOf(const QString &fieldName) const;

    void setSourceModel(QAbstractItemModel *model) override;

    // Whether a cell value meets one criterion (exposed for the grid's
    // find-as-you-type and for checks).
    bool matches(const QVariant &cell, const FilterCriterion &criterion) const;

Q_SIGNALS:
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    struct Compiled
    {
        FilterCriterion criterion;
        int column = -1;
        platform::data::LikePattern pattern; // Like / NotLike
        bool fromHeader = false;    // the operator's, from the column header
    };

    void changed();
    void compile();
    bool matchesCompiled(const QVariant &cell, const Compiled &c) const;
    bool accepts(int sourceRow, const QModelIndex &sourceParent, const QString &skipHeaderField) const;

    QList<FilterCriterion> m_criteria;
    QList<FilterCriterion> m_columnCriteria;
    QCollator m_collator;
    QList<Compiled> m_compiled;
    bool m_active = true;
    bool m_caseInsensitive = false;
    int m_updateDepth = 0;
    bool m_pending = false;
    mutable QHash<QString, int> m_columnCache;
};

// The text form a value is matched in by Like ("1234,5", "01/02/2024").
QString filterText(const QVariant &value);

} // namespace platform::ui
