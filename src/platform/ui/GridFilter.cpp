/*
 * Filters and sorts the rows of a source model by typed criteria. Two lists, the general criteria
 * and one criterion per column header, are compiled together into m_compiled, with columns
 * resolved and LIKE patterns built, and a row must satisfy every entry. Each change goes through
 * changed(), which recompiles, retests the rows and signals, or waits for the outermost
 * endUpdate(). Sorting uses compareValues(), whose rules for nulls and near-equal numbers differ
 * from those of the filter.
 */
#include "platform/ui/GridFilter.h"

#include "platform/LocaleFormats.h"
#include "platform/Variants.h"
#include "platform/data/ModelRoles.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace platform::ui {

namespace {

// Reads a number typed by the operator: Brazilian separators first, then the
// C form ("12.5"), so both "1.234,5" and "1234.5" work.
std::optional<double> readNumber(const QVariant &v)
{
    // Order matters for text that both forms accept: with '.' as the group separator, "1.234" is
    // read as 1234 and the C form is not tried.
    if (platform::isNumberValue(v))
        return v.toDouble();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = LocaleFormats::locale().toDouble(text, &ok);
    if (ok)
        return d;
    d = QLocale::c().toDouble(text, &ok);
    if (ok)
        return d;
    return std::nullopt;
}

struct ReadDate
{
    QDateTime value;
    // False makes compareTyped() compare whole days.
    bool hasTime = false;
};

std::optional<ReadDate> readDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return ReadDate{v.toDate().startOfDay(), false};
    // A QDateTime at midnight counts as a plain day. Typed text differs: one with " 00:00" written
    // out is returned below with hasTime set, and so matches that instant alone.
    if (v.typeId() == QMetaType::QDateTime)
        return ReadDate{v.toDateTime(), v.toDateTime().time() != QTime(0, 0)};
    const QString text = v.toString().trimmed();
    const QString format = LocaleFormats::shortDateFormat();
    QDate d = QDate::fromString(text, format);
    if (d.isValid())
        return ReadDate{d.startOfDay(), false};
    for (const QString &timeFormat : {QStringLiteral(" HH:mm:ss"), QStringLiteral(" HH:mm")}) {
        const QDateTime dt = QDateTime::fromString(text, format + timeFormat);
        if (dt.isValid())
            return ReadDate{dt, true};
    }
    d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return ReadDate{d.startOfDay(), false};
    return std::nullopt;
}

// LIKE in time bounded by the text (a run of '%' pasted into a search box
// must not become a backtracking expression).
platform::data::LikePattern likePattern(const QString &pattern, bool caseInsensitive)
{
    return platform::data::LikePattern(pattern, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// -1, 0, 1, or nullopt when the value cannot be read as the cell's type.
std::optional<int> compareTyped(const QVariant &cell, const QVariant &value, Qt::CaseSensitivity cs)
{
    if (platform::isNumberValue(cell)) {
        const auto n = readNumber(value);
        if (!n)
            return std::nullopt;
        const double a = cell.toDouble();
        const double b = *n;
        // The tolerance is relative, with a floor of 1e-9: 0.1 + 0.2 equals 0.3, and around
        // 1,000,000 a difference of up to 0.001 still counts as equal.
        if (std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}))
            return 0;
        return a < b ? -1 : 1;
    }
    if (platform::isDateValue(cell)) {
        const auto d = readDate(value);
        if (!d)
            return std::nullopt;
        QDateTime a = cell.typeId() == QMetaType::QDate ? cell.toDate().startOfDay() : cell.toDateTime();
        QDateTime b = d->value;
        // Without a time in the value both sides drop to the start of their day: a cell of 5 March
        // 14:30 equals 5 March, so LessEqual takes in that whole day and Greater starts on the
        // 6th.
        if (!d->hasTime) {
            a = a.date().startOfDay();
            b = b.date().startOfDay();
        }
        if (a == b)
            return 0;
        return a < b ? -1 : 1;
    }
    if (cell.typeId() == QMetaType::Bool) {
        const QString t = value.toString().trimmed().toLower();
        bool b;
        if (value.typeId() == QMetaType::Bool)
            b = value.toBool();
        else if (t == u"1" || t == u"true" || t == u"s" || t == u"sim")
            b = true;
        else if (t == u"0" || t == u"false" || t == u"n" || t == u"não" || t == u"nao")
            b = false;
        else
            return std::nullopt;
        // False sorts before true.
        return cell.toBool() == b ? 0 : (cell.toBool() ? 1 : -1);
    }
    const int r = QString::compare(cell.toString(), value.toString(), cs);
    return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

} // namespace

// The text a LIKE pattern is matched against, so its form decides what a pattern finds. Null gives
// an empty text.
QString filterText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (platform::isNumberValue(value)) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            QLocale locale = LocaleFormats::locale();
            // Without group separators a pattern such as "1234%" finds 1234.5. Fifteen significant
            // digits hide binary rounding, so 0.1 + 0.2 is written like 0.3.
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(value.toDouble(), 'g', 15);
        }
        return value.toString();
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(LocaleFormats::shortDateFormat());
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(LocaleFormats::shortDateFormat());
        return dt.toString(LocaleFormats::shortDateFormat() + QStringLiteral(" HH:mm:ss"));
    }
    return value.toString();
}

GridFilter::GridFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_collator(QLocale(QLocale::Portuguese, QLocale::Brazil))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

GridFilter::~GridFilter() = default;

void GridFilter::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_columnCache.clear();
    QSortFilterProxyModel::setSourceModel(model);
    if (model) {
        // Column numbers in the cache and in m_compiled go stale when headers or columns change,
        // so both are rebuilt before the rows are tested again. The criteria stay the same, hence
        // no filterChanged().
        const auto forget = [this] {
            m_columnCache.clear();
            compile();
            invalidateFilter();
        };
        connect(model, &QAbstractItemModel::headerDataChanged, this, forget);
        connect(model, &QAbstractItemModel::modelReset, this, forget);
        connect(model, &QAbstractItemModel::columnsInserted, this, forget);
        connect(model, &QAbstractItemModel::columnsRemoved, this, forget);
        connect(model, &QAbstractItemModel::columnsMoved, this, forget);
    }
    compile();
    invalidateFilter();
}

// Finds a column by field name over the whole model first, and by caption only if that fails: with
// "CODE" as the caption of column 0 and the field name of column 3, the answer is 3. The result is
// cached under the upper-case name, a miss (-1) included, until the cache is cleared on a header,
// column or model change.
int GridFilter::sourceColumnOf(const QString &fieldName) const
{
    const QAbstractItemModel *model = sourceModel();
    if (!model)
        return -1;
    const QString key = fieldName.toUpper();
    const auto cached = m_columnCache.constFind(key);
    if (cached != m_columnCache.constEnd())
        return *cached;
    int found = -1;
    for (int c = 0; c < model->columnCount() && found < 0; ++c) {
        const QVariant name = model->headerData(c, Qt::Horizontal, platform::data::FieldNameRole);
        if (name.isValid() && name.toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            found = c;
    }
    for (int c = 0; c < model->columnCount() && found < 0; ++c) {
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            found = c;
    }
    m_columnCache.insert(key, found);
    return found;
}

// Calls nest. Until the outermost endUpdate() the rows are still judged by the old compiled
// criteria; three additions in between cost one recompilation and one signal.
void GridFilter::beginUpdate()
{
    ++m_updateDepth;
}

void GridFilter::endUpdate()
{
    // An endUpdate() without its beginUpdate() is ignored, so the depth does not go below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_pending) {
        m_pending = false;
        changed();
    }
}

// Appends without looking for the same field, so two criteria can form a range: GreaterEqual 10
// and LessEqual 20 must both hold.
void GridFilter::addCriterion(const QString &fieldName, FilterOperator op, const QVariant &value)
{
    m_criteria.append({fieldName, op, value});
    changed();
}

// Leaves the header criteria in place; clearColumnCriteria() removes those.
void GridFilter::clear()
{
    if (m_criteria.isEmpty())
        return;
    m_criteria.clear();
    changed();
}

// Keeps at most one criterion per field, names compared without regard to case: a second one for
// the same field replaces the first.
void GridFilter::setColumnCriterion(const FilterCriterion &criterion)
{
    for (FilterCriterion &own : m_columnCriteria) {
        if (own.fieldName.compare(criterion.fieldName, Qt::CaseInsensitive) == 0) {
            own = criterion;
            changed();
            return;
        }
    }
    m_columnCriteria.append(criterion);
    changed();
}

void GridFilter::removeColumnCriterion(const QString &fieldName)
{
    const auto removed = m_columnCriteria.removeIf([&](const FilterCriterion &c) {
        return c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    if (removed > 0)
        changed();
}

void GridFilter::clearColumnCriteria()
{
    if (m_columnCriteria.isEmpty())
        return;
    m_columnCriteria.clear();
    changed();
}

// The pointer leads into m_columnCriteria and is good only until that list is next changed.
const FilterCriterion *GridFilter::columnCriterion(const QString &fieldName) const
{
    for (const FilterCriterion &c : m_columnCriteria) {
        if (c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QList<FilterCriterion> GridFilter::criteria() const
{
    return m_criteria;
}

bool GridFilter::isEmpty() const
{
    return m_criteria.isEmpty() && m_columnCriteria.isEmpty();
}

// Switching off lets every row through but keeps the criteria for switching on again.
void GridFilter::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    changed();
}

void GridFilter::setCaseInsensitive(bool on)
{
    if (m_caseInsensitive == on)
        return;
    // LIKE patterns carry the case rule inside them, so changed() must rebuild them.
    m_caseInsensitive = on;
    changed();
}

void GridFilter::changed()
{
    if (m_updateDepth > 0) {
        m_pending = true;
        return;
    }
    compile();
    invalidateFilter();
    Q_EMIT filterChanged();
}

// Done once per change so that testing a row needs neither a column search nor a new pattern. Must
// run again whenever criteria, case rule or columns change. A field without a column gets -1,
// which accepts() turns into a refusal.
void GridFilter::compile()
{
    m_compiled.clear();
    const auto add = [this](const FilterCriterion &criterion, bool fromHeader) {
        Compiled c;
        c.criterion = criterion;
        c.column = sourceColumnOf(criterion.fieldName);
        c.fromHeader = fromHeader;
        if (criterion.op == FilterOperator::Like || criterion.op == FilterOperator::NotLike)
            c.pattern = likePattern(criterion.value.toString(), m_caseInsensitive);
        m_compiled.append(c);
    };
    for (const FilterCriterion &criterion : std::as_const(m_criteria))
        add(criterion, false);
    for (const FilterCriterion &criterion : std::as_const(m_columnCriteria))
        add(criterion, true);
}

// Tests a single value outside any row; the column stays unused and the active switch is not
// consulted.
bool GridFilter::matches(const QVariant &cell, const FilterCriterion &criterion) const
{
    Compiled c;
    c.criterion = criterion;
    if (criterion.op == FilterOperator::Like || criterion.op == FilterOperator::NotLike)
        c.pattern = likePattern(criterion.value.toString(), m_caseInsensitive);
    return matchesCompiled(cell, c);
}

bool GridFilter::matchesCompiled(const QVariant &cell, const Compiled &c) const
{
    const FilterCriterion &f = c.criterion;
    const bool cellNull = cell.isNull();
    switch (f.op) {
    case FilterOperator::IsNull:
        return cellNull;
    case FilterOperator::IsNotNull:
        return !cellNull;
    case FilterOperator::Like:
    case FilterOperator::NotLike: {
        // A null cell matches no pattern, not even "%", and therefore passes NotLike.
        const bool like = !cellNull && c.pattern.matches(filterText(cell));
        return f.op == FilterOperator::Like ? like : !like;
    }
    default:
        break;
    }

    const Qt::CaseSensitivity cs = m_caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool valueNull = f.value.isNull();
    // Two nulls are equal, a null and a value are not.
    if (cellNull || valueNull) {
        const bool equal = cellNull && valueNull;
        if (f.op == FilterOperator::Equal)
            return equal;
        if (f.op == FilterOperator::NotEqual)
            return !equal;
        return false; // nothing is less or greater than null
    }
    const std::optional<int> r = compareTyped(cell, f.value, cs);
    // A value that cannot be read as the cell's type, such as "abc" against a number, differs from
    // it but has no order: only NotEqual passes.
    if (!r)
        return f.op == FilterOperator::NotEqual;
    switch (f.op) {
    case FilterOperator::Equal: return *r == 0;
    case FilterOperator::NotEqual: return *r != 0;
    case FilterOperator::Less: return *r < 0;
    case FilterOperator::LessEqual: return *r <= 0;
    case FilterOperator::Greater: return *r > 0;
    case FilterOperator::GreaterEqual: return *r >= 0;
    default: return false;
    }
}

bool GridFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return accepts(sourceRow, sourceParent, {});
}

// Tests a top-level row as if the header criterion of this field were not set; general criteria on
// the same field still count. An empty name skips nothing.
bool GridFilter::acceptsRowIgnoringColumn(int sourceRow, const QString &fieldName) const
{
    return accepts(sourceRow, {}, fieldName);
}

bool GridFilter::accepts(int sourceRow, const QModelIndex &sourceParent, const QString &skipHeaderField) const
{
    if (!m_active || m_compiled.isEmpty())
        return true;
    const QAbstractItemModel *model = sourceModel();
    for (const Compiled &c : m_compiled) {
        if (c.fromHeader && !skipHeaderField.isEmpty()
            && c.criterion.fieldName.compare(skipHeaderField, Qt::CaseInsensitive) == 0)
            continue;
        if (c.column < 0)
            return false; // a criterion on a column the model lacks lets nothing through
        // EditRole supplies the typed value; the display text would turn numbers and dates into
        // text comparisons.
        const QVariant cell = model->data(model->index(sourceRow, c.column, sourceParent), Qt::EditRole);
        if (!matchesCompiled(cell, c))
            return false;
    }
    return true;
}

// Order used for sorting: nulls first, then by type, with mixed types compared as text.
int GridFilter::compareValues(const QVariant &a, const QVariant &b) const
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (platform::isNumberValue(a) && platform::isNumberValue(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Exact, unlike compareTyped(): under a tolerance a could equal b and b equal c while a is
        // less than c, which a sort cannot work with.
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (platform::isDateValue(a) && platform::isDateValue(b)) {
        const auto when = [](const QVariant &v) {
            return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        };
        const QDateTime x = when(a);
        const QDateTime y = when(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // The collator ignores case and follows Brazilian Portuguese, so accented letters are not
    // pushed behind "z" as their character codes would do.
    const int r = m_collator.compare(a.toString(), b.toString());
    if (r != 0)
        return r < 0 ? -1 : 1;
    // Texts the collation holds equal ("a" and "A") still keep one order.
    const int exact = QString::compare(a.toString(), b.toString());
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

bool GridFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Must read the same role as accepts(), so that sorting and filtering see the same values.
    return compareValues(left.data(Qt::EditRole), right.data(Qt::EditRole)) < 0;
}

} // namespace platform::ui
