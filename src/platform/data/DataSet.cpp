/*
 * Keeps a query result in memory and gives it a cursor, editing, filtering, sorting and a log of
 * changes. Cell values live in a column store under fixed physical row numbers; one list holds
 * those numbers in sort order, and a second holds the ones that pass the filter, which is what the
 * cursor and a grid index into. Opening fills the store, sorts, filters and then places the
 * cursor. An edit writes straight into the store and ends by posting, which logs the change, or by
 * cancelling, which undoes it. Moving the cursor or changing filter or sort first ends a pending
 * edit. Signals are held back while controls are disabled, and one full refresh follows when they
 * are enabled again.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSet_p.h"
#include "platform/data/DatabaseError.h"

#include <algorithm>
#include <numeric>

namespace platform::data {

// ================================================================ private

void DataSetPrivate::fail(const QString &message)
{
    throw DatabaseError(message);
}

void DataSetPrivate::checkActive() const
{
    if (!active)
        fail(QStringLiteral("Não é possível executar esta operação em um conjunto de dados fechado"));
}

// Returns -1 for an unknown name. The keys were stored in upper case by install(), so the lookup
// ignores case; of two columns with one name, the later one is found.
int DataSetPrivate::columnOf(const QString &name) const
{
    return fieldIndex.value(name.toUpper(), -1);
}

// Builds the fields and the row bookkeeping for a fresh result. The view and the cursor are not
// set here: open() does that once the rows are sorted and filtered.
void DataSetPrivate::install(const std::vector<FieldDef> &defs, RowStore rows)
{
    // Keep the objects of known columns so that pointers held by controls
    // stay valid across a reopen; their settings start afresh.
    std::vector<std::unique_ptr<Field>> old;
    // Field objects not claimed by a new column are destroyed with this local list, so a pointer
    // to a column that the new result lacks ends here.
    old.swap(fields);
    fieldIndex.clear();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const FieldDef &def = defs[i];
        std::unique_ptr<Field> f;
        for (auto &o : old) {
            // A claimed entry is null after the move, hence the test of o. Two result columns of
            // the same name therefore never share one object.
            if (o && o->m_name.compare(def.name, Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        }
        if (!f)
            f.reset(new Field(q, def.name, def.type));
        f->m_name = def.name;
        f->m_type = def.type;
        f->m_index = int(i);
        f->m_size = def.size;
        f->m_precision = def.precision;
        f->m_scale = def.scale;
        f->m_required = def.required;
        f->m_readOnly = def.readOnly;
        f->m_visible = true;
        f->m_displayFormat.clear();
        f->m_displayLabel.clear();
        f->m_providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
        // Settings are kept by upper-case name apart from the fields, so they apply again at each
        // reopen. Only the options that were set override what the column definition says; the
        // format and label are taken over as they are.
        const auto s = settings.constFind(def.name.toUpper());
        if (s != settings.cend()) {
            if (s->required) f->m_required = *s->required;
            if (s->readOnly) f->m_readOnly = *s->readOnly;
            if (s->visible) f->m_visible = *s->visible;
            if (s->size) f->m_size = *s->size;
            f->m_displayFormat = s->displayFormat;
            f->m_displayLabel = s->displayLabel;
        }
        fieldIndex.insert(def.name.toUpper(), int(i));
        fields.push_back(std::move(f));
    }
    store = std::move(rows);
    const std::size_t n = store.rowCount();
    order.resize(n);
    // Physical numbers 0 to n-1 in the order of arrival. setIndexFieldNames() relies on this to
    // restore the unsorted order by sorting the numbers themselves.
    std::iota(order.begin(), order.end(), 0u);
    flags.assign(n, Unmodified);
    changes.clear();
    // Makes bookmarks of the former rows invalid, since the same physical number may now mean
    // another record.
    ++generation;
    snapshot.clear();
    modifiedFlag = false;
}

// Drops the rows and the logged changes but keeps the field objects, so that install() can reuse
// them at the next open.
void DataSetPrivate::clearRows()
{
    store = RowStore();
    order.clear();
    view.clear();
    flags.clear();
    changes.clear();
    cur = -1;
    atEof = atBof = true;
    ++generation;
}

// A dead row (an insertion that was cancelled or deleted again) would read as unmodified here, but
// such rows have left the order and the view.
UpdateStatus DataSetPrivate::statusOf(quint32 row) const
{
    switch (flags[row]) {
    case Modified: return UpdateStatus::Modified;
    case Inserted: return UpdateStatus::Inserted;
    case Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
    }
}

// Listed in field order, which is also the column order of the store.
std::vector<FilterExpression::Column> DataSetPrivate::filterColumns() const
{
    std::vector<FilterExpression::Column> cols;
    cols.reserve(fields.size());
    for (const auto &f : fields)
        cols.push_back({f->m_name, f->m_type});
    return cols;
}

// Gives an empty expression, which lets every row through, while the filter is off or the dataset
// is closed. The active flag must therefore be set before this is called.
void DataSetPrivate::compileFilter()
{
    filterExpr = filteredFlag && active ? FilterExpression::compile(filterText, filterColumns(), filterCi)
                                        : FilterExpression();
}

bool DataSetPrivate::passesFilter(quint32 row) const
{
    return filterExpr.isEmpty() || filterExpr.matches(store, row);
}

// Keeps the sort order: with order 2, 0, 1 and a filter met by rows 0 and 1, the view becomes 0,
// 1. The cursor is an index into the view, so the caller has to place it anew.
void DataSetPrivate::rebuildView()
{
    if (filterExpr.isEmpty()) {
        view = order;
        return;
    }
    view.clear();
    view.reserve(order.size());
    for (quint32 row : order) {
        if (filterExpr.matches(store, row))
            view.push_back(row);
    }
}

// Sorts the physical row numbers, not the rows, so bookmarks and the change log stay right. The
// names are resolved first: an unknown one throws before the order is touched.
void DataSetPrivate::sortOrder()
{
    if (indexFields.trimmed().isEmpty())
        return;
    std::vector<int> cols;
    for (const QString &name : indexFields.split(u';', Qt::SkipEmptyParts)) {
        const int c = columnOf(name.trimmed());
        if (c < 0)
            fail(QStringLiteral("Campo '%1' não encontrado").arg(name.trimmed()));
        cols.push_back(c);
    }
    // Stable, so rows equal in all the sort columns keep their present order. Sorting by one
    // column and then by another leaves the first order within equal values of the second.
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        for (int c : cols) {
            const Column &col = store.column(c);
            const bool na = col.isNull(a), nb = col.isNull(b);
            // Nulls come before values. When both are null, the next sort column decides.
            if (na || nb) {
                if (na != nb)
                    return na;
                continue;
            }
            if (col.isText()) {
                const int r = col.text(a).compare(col.text(b), Qt::CaseInsensitive);
                if (r != 0)
                    return r < 0;
            } else if (col.isInteger() || col.type() == FieldType::Date || col.type() == FieldType::DateTime) {
                // Dates are compared through their stored integers, and whole numbers stay exact
                // where a double would round large ones.
                const qint64 x = col.integer(a), y = col.integer(b);
                if (x != y)
                    return x < y;
            } else {
                const double x = col.number(a), y = col.number(b);
                if (x != y)
                    return x < y;
            }
        }
        return false;
    });
}

// A linear search; -1 when the row is filtered out or deleted.
int DataSetPrivate::viewIndexOf(quint32 row) const
{
    const auto it = std::find(view.begin(), view.end(), row);
    return it == view.end() ? -1 : int(it - view.begin());
}

// Only the order forgets the row. The store keeps its slot, so the physical numbers of the other
// rows do not shift.
void DataSetPrivate::removeFromOrder(quint32 row)
{
    const auto it = std::find(order.begin(), order.end(), row);
    if (it != order.end())
        order.erase(it);
}

// The pointer leads into the change list, so use it before anything is added to or removed from
// that list.
PendingChange *DataSetPrivate::changeOf(quint32 row)
{
    const auto it = std::find_if(changes.begin(), changes.end(), [row](const LoggedChange &c) { return c.row == row; });
    return it == changes.end() ? nullptr : &it->change;
}

const PendingChange *DataSetPrivate::changeOf(quint32 row) const
{
    return const_cast<DataSetPrivate *>(this)->changeOf(row);
}

// Keeps one record per row. The old values count only when the record is made: a row modified and
// then deleted becomes one deletion that still carries the values from before its first edit.
void DataSetPrivate::logChange(quint32 row, UpdateKind kind, const QVariantList &oldValues)
{
    PendingChange *change = changeOf(row);
    if (!change) {
        changes.push_back({row, PendingChange{kind, oldValues, {}}});
        change = &changes.back().change;
    }
    // A row inserted here stays an insertion whatever is done to it later.
    if (change->kind != UpdateKind::Insert)
        change->kind = kind;
    if (kind == UpdateKind::Delete)
        change->newValues.clear();
    else
        change->newValues = store.rowValues(row);
}

// For a row inserted and deleted again before its insertion was applied: nothing of it is left to
// send.
void DataSetPrivate::unlogChange(quint32 row)
{
    const auto it = std::find_if(changes.begin(), changes.end(), [row](const LoggedChange &c) { return c.row == row; });
    if (it != changes.end())
        changes.erase(it);
}

// Clamps the index to the view, so 9 in a view of 5 rows goes to 4. Going to the current row does
// nothing and fires nothing. Except for an empty view, the begin and end flags are left to the
// caller, as they depend on how the move was asked for.
void DataSetPrivate::moveTo(int index, bool scrollEvents)
{
    const int n = int(view.size());
    if (n == 0) {
        cur = -1;
        atBof = atEof = true;
        notifyCurrent();
        return;
    }
    index = std::clamp(index, 0, n - 1);
    if (index == cur) {
        return;
    }
    // Fired before the cursor changes, so the handler still sees the record being left.
    if (scrollEvents)
        fire(q->BeforeScroll);
    cur = index;
    notifyCurrent();
    if (scrollEvents)
        fire(q->AfterScroll);
}

// Reports real changes only; setting the present state again is silent.
void DataSetPrivate::setState(DataSetState s)
{
    if (state == s)
        return;
    state = s;
    if (!quiet())
        Q_EMIT q->stateChanged(s);
}

void DataSetPrivate::notifyReset()
{
    if (!quiet())
        Q_EMIT q->dataSetChanged();
}

void DataSetPrivate::notifyBeforeInsert(int row)
{
    if (!quiet())
        Q_EMIT q->rowAboutToBeInserted(row);
}

void DataSetPrivate::notifyBeforeRemove(int row)
{
    if (!quiet())
        Q_EMIT q->rowAboutToBeRemoved(row);
}

// The row is announced before it goes and confirmed afterwards, the pairing a Qt item model needs
// around a removal. The cursor is not corrected here; each caller does that next.
void DataSetPrivate::eraseFromView(int row)
{
    notifyBeforeRemove(row);
    view.erase(view.begin() + row);
    notifyRowRemoved(row);
}

void DataSetPrivate::notifyRowInserted(int row)
{
    if (!quiet())
        Q_EMIT q->rowInserted(row);
}

void DataSetPrivate::notifyRowRemoved(int row)
{
    if (!quiet())
        Q_EMIT q->rowRemoved(row);
}

void DataSetPrivate::notifyRowChanged(int row)
{
    // A negative row means there is no current record to report.
    if (!quiet() && row >= 0)
        Q_EMIT q->rowChanged(row);
}

void DataSetPrivate::notifyCurrent()
{
    if (!quiet())
        Q_EMIT q->currentChanged(cur);
}

// The checks, the conversion and OnValidate all come before the write, so a failure in any of them
// leaves the stored value as it was. OnChange runs last and sees the new value.
void DataSetPrivate::setFieldValue(Field &field, const QVariant &value)
{
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        fail(QStringLiteral("Conjunto de dados não está em modo de edição ou inserção"));
    if (field.m_readOnly)
        fail(QStringLiteral("Campo '%1' não pode ser modificado").arg(field.displayLabel()));
    const QVariant converted = field.convert(value);
    if (field.OnValidate)
        field.OnValidate(field, converted);
    store.setValue(currentPhysical(), field.m_index, converted);
    // Decides how checkBrowseMode() ends the edit: with this set it posts, otherwise it cancels.
    modifiedFlag = true;
    notifyRowChanged(cur);
    if (!quiet())
        Q_EMIT q->fieldChanged(&field);
    if (field.OnChange)
        field.OnChange(field);
}

// ================================================================ DataSet

DataSet::DataSet(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<DataSetPrivate>(this))
{
}

// Takes ownership of dd, which must have been allocated with new. Lets a derived class supply its
// own extended private part.
DataSet::DataSet(DataSetPrivate &dd, QObject *parent)
    : QObject(parent)
    , d(&dd)
{
}

// Defined here because destroying the private part needs its complete type.
DataSet::~DataSet() = default;

bool DataSet::active() const { return d->active; }
DataSetState DataSet::state() const { return d->state; }
bool DataSet::readOnly() const { return !canModify(); }

// This and the next two readers give 0, an invalid value or an empty text for an unknown field or
// an empty dataset, where fieldByName() would throw.
double DataSet::currentFloat(const QString &name) const
{
    const Field *f = findField(name);
    return f && !isEmpty() ? f->asFloat() : 0;
}

QVariant DataSet::currentValue(const QString &name) const
{
    const Field *f = findField(name);
    return f && !isEmpty() ? f->value() : QVariant();
}

QString DataSet::currentText(const QString &name) const
{
    const Field *f = findField(name);
    return f && !isEmpty() ? f->asString() : QString();
}

void DataSet::open()
{
    if (d->active)
        return;
    d->fire(BeforeOpen);
    // Must leave the fields and the row order in place, as the sort and the filter below work on
    // them.
    openCursor();
    d->active = true;
    // Set directly rather than through setState(), so that stateChanged goes out only once the
    // view and the cursor are ready.
    d->state = DataSetState::Browse;
    d->sortOrder();
    try {
        d->compileFilter();
    } catch (...) {
        // A filter text that does not compile leaves all rows in the view before the exception
        // goes on to the caller.
        d->filterExpr = FilterExpression();
        d->rebuildView();
        throw;
    }
    d->rebuildView();
    d->cur = d->view.empty() ? -1 : 0;
    // The begin flag is set even when there are rows, the end flag only when there are none, so a
    // loop running until eof() handles an empty result without a special case.
    d->atBof = true;
    d->atEof = d->view.empty();
    if (!d->quiet()) {
        Q_EMIT stateChanged(d->state);
        Q_EMIT dataSetChanged();
        Q_EMIT currentChanged(d->cur);
    }
    d->fire(AfterOpen);
    if (!d->view.empty())
        d->fire(AfterScroll);
}

// Posts nothing itself: clearRows() drops the values of a pending edit and the logged changes. The
// filter, the sort fields and the field settings stay for the next open.
void DataSet::close()
{
    if (!d->active)
        return;
    d->fire(BeforeClose);
    closeCursor();
    d->active = false;
    d->state = DataSetState::Inactive;
    d->clearRows();
    d->filterExpr = FilterExpression();
    if (!d->quiet()) {
        Q_EMIT stateChanged(d->state);
        Q_EMIT dataSetChanged();
        Q_EMIT currentChanged(-1);
    }
    d->fire(AfterClose);
}

int DataSet::fieldCount() const { return int(d->fields.size()); }

Field *DataSet::field(int index) const
{
    return index >= 0 && index < int(d->fields.size()) ? d->fields[std::size_t(index)].get() : nullptr;
}

QList<Field *> DataSet::fields() const
{
    QList<Field *> list;
    list.reserve(qsizetype(d->fields.size()));
    for (const auto &f : d->fields)
        list << f.get();
    return list;
}

// Returns null for an unknown name; fieldByName() is the variant that throws.
Field *DataSet::findField(const QString &name) const
{
    const int i = d->columnOf(name);
    return i < 0 ? nullptr : d->fields[std::size_t(i)].get();
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
}

// Creates the entry on first use, so settings can be given before the column exists. install()
// applies them, so they need to be set before the dataset opens.
FieldSettings &DataSet::fieldSettings(const QString &name)
{
    return d->settings[name.toUpper()];
}

int DataSet::recordCount() const { return int(d->view.size()); }
int DataSet::unfilteredRecordCount() const { return int(d->order.size()); }
bool DataSet::eof() const { return d->atEof; }
bool DataSet::bof() const { return d->atBof; }
// Counts from 1; with no current record the cursor is -1 and this gives 0.
int DataSet::recNo() const { return d->cur + 1; }
int DataSet::currentRow() const { return d->cur; }

void DataSet::setRecNo(int recNo)
{
    setCurrentRow(recNo - 1);
}

// The row is an index into the view as it stands after a pending edit has ended, which may have
// taken a row out of it.
void DataSet::setCurrentRow(int row)
{
    d->checkActive();
    checkBrowseMode();
    d->moveTo(row);
    // A direct jump clears both flags when there are rows, even if it lands on the first or the
    // last one.
    d->atBof = d->atEof = d->view.empty();
}

void DataSet::first()
{
    d->checkActive();
    checkBrowseMode();
    d->moveTo(0);
    d->atBof = true;
    d->atEof = d->view.empty();
}

void DataSet::last()
{
    d->checkActive();
    checkBrowseMode();
    d->moveTo(int(d->view.size()) - 1);
    d->atEof = true;
    d->atBof = d->view.empty();
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Returns how far the cursor really moved. From index 8 of 10 rows, a distance of 5 lands on 9,
// sets eof and returns 1.
int DataSet::moveBy(int distance)
{
    d->checkActive();
    checkBrowseMode();
    // Read after checkBrowseMode(), since posting can remove the edited row from the view.
    const int n = int(d->view.size());
    if (n == 0) {
        d->atBof = d->atEof = true;
        return 0;
    }
    const int from = d->cur;
    const int target = std::clamp(from + distance, 0, n - 1);
    d->moveTo(target);
    if (distance > 0) {
        d->atBof = false;
        // The end is reached only by trying to go past it: stepping from 8 to 9 of 10 rows leaves
        // eof false, and the next step (10 > 9) sets it without moving. A loop thus visits the
        // last record too.
        d->atEof = from + distance > n - 1;
    } else if (distance < 0) {
        d->atEof = false;
        d->atBof = from + distance < 0;
    }
    return target - from;
}

namespace {

// A single key may be given as a plain value; several keys must come as a list in the order of the
// field names.
QVariantList asList(const QVariant &values, int count)
{
    if (count == 1 && values.metaType().id() != QMetaType::QVariantList)
        return {values};
    return values.toList();
}

// Null matches only null. The options apply to text columns alone; other types are converted to
// the column's type and compared for equality.
bool sameValue(const Column &col, quint32 row, const Field &field, const QVariant &wanted, LocateOptions options)
{
    if (wanted.isNull())
        return col.isNull(row);
    if (col.isNull(row))
        return false;
    if (col.isText()) {
        const QString w = wanted.toString();
        const QStringView v = col.text(row);
        const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                       : Qt::CaseSensitive;
        // With a partial key, "Ana" also finds "Anabela".
        return options.testFlag(LocateOption::PartialKey) ? v.startsWith(w, cs) : v.compare(w, cs) == 0;
    }
    QVariant converted;
    try {
        converted = field.convert(wanted);
    } catch (const DatabaseError &) {
        // A value that the column's type cannot take is simply not found, rather than an error.
        return false;
    }
    if (converted.isNull())
        return false;
    switch (col.type()) {
    case FieldType::Float: return col.number(row) == converted.toDouble();
    case FieldType::Date: case FieldType::DateTime: case FieldType::Time:
        return col.value(row) == converted;
    case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
    case FieldType::Boolean:
        return col.integer(row) == converted.toLongLong();
    default:
        return col.value(row) == converted;
    }
}

} // namespace

// Searches the filtered rows from the top, wherever the cursor is, and stops at the first match.
// Without one the search does not move the cursor, though a pending edit has already been ended.
// An unknown field name throws.
bool DataSet::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    d->checkActive();
    checkBrowseMode();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    const QVariantList wanted = asList(values, int(names.size()));
    std::vector<Field *> fs;
    for (const QString &n : names)
        fs.push_back(&fieldByName(n.trimmed()));
    for (int i = 0; i < int(d->view.size()); ++i) {
        const quint32 row = d->view[std::size_t(i)];
        bool all = true;
        // A key value missing from a list that is too short comes out as an invalid value, and so
        // matches null.
        for (std::size_t k = 0; k < fs.size() && all; ++k)
            all = sameValue(d->store.column(fs[k]->index()), row, *fs[k], wanted.value(qsizetype(k)), options);
        if (all) {
            d->moveTo(i);
            d->atBof = d->atEof = false;
            return true;
        }
    }
    return false;
}

// Unlike locate(), it neither moves the cursor nor ends an edit, so it also sees values typed but
// not yet posted. One result field gives its value, several give a list, and no match gives an
// invalid value.
QVariant DataSet::lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) const
{
    d->checkActive();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    const QVariantList wanted = asList(keyValues, int(names.size()));
    std::vector<Field *> fs;
    for (const QString &n : names)
        fs.push_back(&fieldByName(n.trimmed()));
    const QStringList results = resultFields.split(u';', Qt::SkipEmptyParts);
    for (quint32 row : d->view) {
        bool all = true;
        for (std::size_t k = 0; k < fs.size() && all; ++k)
            all = sameValue(d->store.column(fs[k]->index()), row, *fs[k], wanted.value(qsizetype(k)), {});
        if (!all)
            continue;
        if (results.size() == 1)
            return d->store.value(row, fieldByName(results.front().trimmed()).index());
        QVariantList out;
        for (const QString &r : results)
            out << d->store.value(row, fieldByName(r.trimmed()).index());
        return out;
    }
    return {};
}

// Holds the physical row, so it survives sorting and changes of the filter. The generation ties it
// to the rows loaded now.
Bookmark DataSet::bookmark() const
{
    if (!d->hasCurrent())
        return {};
    return Bookmark{d->currentPhysical(), d->generation};
}

bool DataSet::bookmarkValid(const Bookmark &b) const
{
    // A row that is deleted or hidden by the filter counts as invalid too.
    return d->active && !b.isNull() && b.generation == d->generation && d->viewIndexOf(b.row) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &b)
{
    if (!bookmarkValid(b))
        DataSetPrivate::fail(QStringLiteral("Registro não encontrado"));
    checkBrowseMode();
    // Looked up only now, because ending the edit may have shifted the positions in the view.
    d->moveTo(d->viewIndexOf(b.row));
    d->atBof = d->atEof = false;
}

// ---------------------------------------------------------------- editing

void DataSet::append()
{
    d->checkActive();
    if (!canModify())
        DataSetPrivate::fail(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura"));
    checkBrowseMode();
    d->fire(BeforeInsert);
    d->fire(BeforeScroll);
    // The flags are indexed by physical row, so they must grow together with the store. The new
    // row stays unmodified and unlogged until post().
    const quint32 row = d->store.appendEmptyRow();
    d->flags.push_back(DataSetPrivate::Unmodified);
    d->order.push_back(row);
    d->notifyBeforeInsert(int(d->view.size()));
    d->view.push_back(row);
    // Set directly instead of through moveTo(), as the scroll events here enclose the whole
    // insertion.
    d->cur = int(d->view.size()) - 1;
    d->snapshot.clear();
    d->setState(DataSetState::Insert);
    d->notifyRowInserted(d->cur);
    d->notifyCurrent();
    d->atBof = d->atEof = false;
    d->fire(OnNewRecord);
    // Cleared after OnNewRecord so that the defaults it fills in do not count as input: leaving an
    // otherwise untouched new record cancels it.
    d->modifiedFlag = false;
    d->fire(AfterInsert);
    d->fire(AfterScroll);
}

void DataSet::insert()
{
    d->checkActive();
    if (!canModify())
        DataSetPrivate::fail(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura"));
    checkBrowseMode();
    if (!d->hasCurrent()) {
        append();
        return;
    }
    d->fire(BeforeInsert);
    d->fire(BeforeScroll);
    const quint32 before = d->currentPhysical();
    const quint32 row = d->store.appendEmptyRow();
    d->flags.push_back(DataSetPrivate::Unmodified);
    // The place in the order is searched by row, as a filter makes it differ from the place in the
    // view. With order 4, 7, 9, view 4, 9 and the cursor on 9, a new row 10 gives order 4, 7, 10,
    // 9 and view 4, 10, 9.
    const auto at = std::find(d->order.begin(), d->order.end(), before);
    d->order.insert(at, row);
    d->notifyBeforeInsert(d->cur);
    // The cursor index stays the same and now points at the new row, in front of the former
    // current one.
    d->view.insert(d->view.begin() + d->cur, row);
    d->snapshot.clear();
    d->setState(DataSetState::Insert);
    d->notifyRowInserted(d->cur);
    d->notifyCurrent();
    d->atBof = d->atEof = false;
    d->fire(OnNewRecord);
    d->modifiedFlag = false;
    d->fire(AfterInsert);
    d->fire(AfterScroll);
}

void DataSet::edit()
{
    d->checkActive();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    if (!canModify())
        DataSetPrivate::fail(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura"));
    if (!d->hasCurrent()) {
        // Editing an empty dataset starts a new record instead.
        insert();
        return;
    }
    d->fire(BeforeEdit);
    // A copy of the whole row, taken after BeforeEdit. post() compares against it and logs it as
    // the old values; cancel() puts it back.
    d->snapshot = d->store.rowValues(d->currentPhysical());
    d->modifiedFlag = false;
    d->setState(DataSetState::Edit);
    d->fire(AfterEdit);
}

void DataSet::post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->fire(BeforePost);
    const quint32 row = d->currentPhysical();
    // A missing required value throws while the state is still edit or insert, so the user can
    // fill it in and post again.
    for (const auto &f : d->fields) {
        if (f->m_required && d->store.column(f->m_index).isNull(row))
            DataSetPrivate::fail(QStringLiteral("Campo '%1' deve ter um valor").arg(f->displayLabel()));
    }
    if (d->state == DataSetState::Insert) {
        d->flags[row] = DataSetPrivate::Inserted;
        d->logChange(row, UpdateKind::Insert, {});
    } else if (d->flags[row] == DataSetPrivate::Unmodified) {
        // An edit that ends with the same values as before leaves the row unmodified and logs
        // nothing.
        if (d->store.rowValues(row) != d->snapshot) {
            d->flags[row] = DataSetPrivate::Modified;
            d->logChange(row, UpdateKind::Modify, d->snapshot);
        }
    } else if (d->changeOf(row)) {
        // edited again: the record carries the newest values
        d->changeOf(row)->newValues = d->store.rowValues(row);
    }
    d->snapshot.clear();
    d->modifiedFlag = false;
    d->setState(DataSetState::Browse);
    d->notifyRowChanged(d->cur);
    // A record that no longer meets the filter leaves the view at once. The cursor takes the row
    // that moves up into its place, the new last row, or -1 if none is left. The sort order, in
    // contrast, is not renewed here.
    if (!d->passesFilter(row)) {
        const int at = d->cur;
        d->eraseFromView(at);
        d->cur = std::min(at, int(d->view.size()) - 1);
        d->notifyCurrent();
    }
    d->fire(AfterPost);
}

void DataSet::cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->fire(BeforeCancel);
    const quint32 row = d->currentPhysical();
    const bool wasInsert = d->state == DataSetState::Insert;
    if (wasInsert) {
        // The slot stays in the store, marked dead, so that the other physical numbers remain
        // valid.
        d->flags[row] = DataSetPrivate::Dead;
        d->removeFromOrder(row);
        const int at = d->cur;
        d->modifiedFlag = false;
        d->setState(DataSetState::Browse);
        d->eraseFromView(at);
        d->cur = std::min(at, int(d->view.size()) - 1);
        d->atEof = d->view.empty();
        d->notifyCurrent();
    } else {
        d->store.setRowValues(row, d->snapshot);
        d->snapshot.clear();
        d->modifiedFlag = false;
        d->setState(DataSetState::Browse);
        d->notifyRowChanged(d->cur);
    }
    d->fire(AfterCancel);
    if (wasInsert)
        d->fire(AfterScroll);
}

void DataSet::deleteRecord()
{
    d->checkActive();
    // A new record that was never posted is not in the log, so cancelling it is enough.
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!canModify())
        DataSetPrivate::fail(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura"));
    if (!d->hasCurrent())
        DataSetPrivate::fail(QStringLiteral("Não é possível executar esta operação em um conjunto de dados vazio"));
    // The edit is undone first, so that the deletion logs the values from before it and not
    // half-typed ones.
    if (d->state == DataSetState::Edit) {
        d->store.setRowValues(d->currentPhysical(), d->snapshot);
        d->snapshot.clear();
        d->modifiedFlag = false;
        d->setState(DataSetState::Browse);
    }
    d->fire(BeforeDelete);
    d->fire(BeforeScroll);
    const quint32 row = d->currentPhysical();
    switch (d->flags[row]) {
    // Inserted and deleted within the same set of changes: both cancel out.
    case DataSetPrivate::Inserted:
        d->flags[row] = DataSetPrivate::Dead;
        d->unlogChange(row);
        break;
    case DataSetPrivate::Unmodified:
        d->flags[row] = DataSetPrivate::Deleted;
        d->logChange(row, UpdateKind::Delete, d->store.rowValues(row));
        break;
    default:
        d->flags[row] = DataSetPrivate::Deleted;
        // A modified row already has a record with its original values, so none are passed.
        d->logChange(row, UpdateKind::Delete, {});
        break;
    }
    d->removeFromOrder(row);
    const int at = d->cur;
    d->eraseFromView(at);
    d->cur = std::min(at, int(d->view.size()) - 1);
    // Deleting the last row sets eof although the cursor falls back to the row before: of 3 rows,
    // removing index 2 leaves size 2, and 2 >= 2. A loop that deletes as it goes ends there
    // instead of visiting that row twice.
    d->atEof = d->view.empty() || at >= int(d->view.size());
    d->notifyCurrent();
    d->fire(AfterDelete);
    d->fire(AfterScroll);
}

// Ends a pending edit before anything else happens: with changes it is posted, without them
// cancelled, which also removes an untouched new record. A post that fails throws, and the
// caller's move or refilter does not take place.
void DataSet::checkBrowseMode()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    if (d->modifiedFlag)
        post();
    else
        cancel();
}

bool DataSet::modified() const { return d->modifiedFlag; }

UpdateStatus DataSet::updateStatus() const
{
    return d->hasCurrent() ? d->statusOf(d->currentPhysical()) : UpdateStatus::Unmodified;
}

// ---------------------------------------------------------------- filter, sort

QString DataSet::filter() const { return d->filterText; }

// Takes an expression already compiled, so nothing can fail on the text once the view is being
// rebuilt.
void DataSet::refilter(const FilterExpression &expression)
{
    checkBrowseMode();
    d->filterExpr = expression;
    d->rebuildView();
    // An index no row can have. Without it first() would find the cursor already at 0 and return
    // without announcing the new current record.
    d->cur = -2;
    d->notifyReset();
    first();
}

void DataSet::setFilter(const QString &filter)
{
    if (filter == d->filterText)
        return;
    if (d->active && d->filteredFlag) {
        // compile first: a bad text leaves the dataset as it was
        const FilterExpression e = FilterExpression::compile(filter, d->filterColumns(), d->filterCi);
        d->filterText = filter;
        refilter(e);
        return;
    }
    // While the filter is off or the dataset closed, the text is only kept; it is compiled when
    // the filter is switched on or the dataset opens.
    d->filterText = filter;
}

bool DataSet::filtered() const { return d->filteredFlag; }

void DataSet::setFiltered(bool filtered)
{
    if (filtered == d->filteredFlag)
        return;
    if (d->active) {
        // Compiled before the flag changes, so a text that fails leaves the filter switched off.
        const FilterExpression e = filtered
            ? FilterExpression::compile(d->filterText, d->filterColumns(), d->filterCi)
            : FilterExpression();
        d->filteredFlag = filtered;
        refilter(e);
        return;
    }
    d->filteredFlag = filtered;
}

bool DataSet::filterCaseInsensitive() const { return d->filterCi; }

void DataSet::setFilterCaseInsensitive(bool ci)
{
    if (ci == d->filterCi)
        return;
    if (d->active && d->filteredFlag) {
        const FilterExpression e = FilterExpression::compile(d->filterText, d->filterColumns(), ci);
        d->filterCi = ci;
        refilter(e);
        return;
    }
    d->filterCi = ci;
}

QString DataSet::indexFieldNames() const { return d->indexFields; }

void DataSet::setIndexFieldNames(const QString &names)
{
    d->indexFields = names;
    if (!d->active)
        return;
    checkBrowseMode();
    if (names.trimmed().isEmpty()) {
        // Physical numbers ascending are the order of loading. Records added since come last,
        // wherever they had been inserted.
        std::sort(d->order.begin(), d->order.end());
    } else {
        d->sortOrder();
    }
    d->rebuildView();
    // As in refilter(), makes first() announce the current record even if it is again at index 0.
    d->cur = -2;
    d->notifyReset();
    first();
}

// ---------------------------------------------------------------- aggregates

QVariant DataSet::sum(const QString &fieldName) const
{
    const Field &f = fieldByName(fieldName);
    const Column &col = d->store.column(f.index());
    bool any = false;
    // Whole numbers are added as integers, so the total keeps digits a double would lose.
    if (col.isInteger()) {
        qint64 total = 0;
        for (quint32 row : d->view) {
            if (!col.isNull(row)) {
                total += col.integer(row);
                any = true;
            }
        }
        // With no row, or only nulls, the sum is an invalid value and not 0, like SUM in SQL.
        return any ? QVariant(qlonglong(total)) : QVariant();
    }
    double total = 0;
    for (quint32 row : d->view) {
        if (!col.isNull(row)) {
            total += col.number(row);
            any = true;
        }
    }
    return any ? QVariant(total) : QVariant();
}

// Without a field name it counts the rows of the view, with one only those where the field is not
// null.
int DataSet::count(const QString &fieldName) const
{
    if (fieldName.isEmpty())
        return int(d->view.size());
    const Column &col = d->store.column(fieldByName(fieldName).index());
    int n = 0;
    for (quint32 row : d->view)
        n += col.isNull(row) ? 0 : 1;
    return n;
}

QVariant DataSet::avg(const QString &fieldName) const
{
    const Column &col = d->store.column(fieldByName(fieldName).index());
    double total = 0;
    int n = 0;
    for (quint32 row : d->view) {
        if (!col.isNull(row)) {
            total += col.number(row);
            ++n;
        }
    }
    // Nulls count neither in the total nor in the divisor: 10, null and 20 give 30 / 2 = 15.
    return n ? QVariant(total / n) : QVariant();
}

namespace {

// Shared by min() and max(). Nulls are skipped, and of equal values the first in the view is kept.
QVariant extreme(const DataSetPrivate &d, const Field &f, bool wantMax)
{
    const Column &col = d.store.column(f.index());
    // -1 means no value found yet; the wider signed type holds it beside every possible row
    // number.
    qint64 best = -1;
    for (quint32 row : d.view) {
        if (col.isNull(row))
            continue;
        if (best < 0) {
            best = row;
            continue;
        }
        bool better;
        // Text is compared with regard to case here, unlike in sortOrder(): of "a" and "B" the
        // minimum is "B", while sorting puts "a" first.
        if (col.isText())
            better = wantMax ? col.text(row).compare(col.text(quint32(best))) > 0
                             : col.text(row).compare(col.text(quint32(best))) < 0;
        else if (col.type() == FieldType::Float)
            better = wantMax ? col.number(row) > col.number(quint32(best)) : col.number(row) < col.number(quint32(best));
        else
            better = wantMax ? col.integer(row) > col.integer(quint32(best))
                             : col.integer(row) < col.integer(quint32(best));
        if (better)
            best = row;
    }
    return best < 0 ? QVariant() : col.value(quint32(best));
}

} // namespace

QVariant DataSet::min(const QString &fieldName) const { return extreme(*d, fieldByName(fieldName), false); }
QVariant DataSet::max(const QString &fieldName) const { return extreme(*d, fieldByName(fieldName), true); }

// ---------------------------------------------------------------- grid access

QVariant DataSet::value(int row, int column) const
{
    // The row is an index into the view. Anything out of range gives an invalid value instead of
    // an error, so a grid may ask about a row that has just gone.
    if (row < 0 || row >= int(d->view.size()) || column < 0 || column >= int(d->fields.size()))
        return {};
    return d->store.value(d->view[std::size_t(row)], column);
}

QString DataSet::displayText(int row, int column) const
{
    if (row < 0 || row >= int(d->view.size()) || column < 0 || column >= int(d->fields.size()))
        return {};
    // Passes the value through the field's own formatting, where value() gives it raw.
    return d->fields[std::size_t(column)]->formatValue(d->store.value(d->view[std::size_t(row)], column));
}

bool DataSet::isNull(int row, int column) const
{
    if (row < 0 || row >= int(d->view.size()) || column < 0 || column >= int(d->fields.size()))
        return true;
    return d->store.column(column).isNull(d->view[std::size_t(row)]);
}

UpdateStatus DataSet::rowStatus(int row) const
{
    if (row < 0 || row >= int(d->view.size()))
        return UpdateStatus::Unmodified;
    return d->statusOf(d->view[std::size_t(row)]);
}

// Calls nest: each one needs its own enableControls().
void DataSet::disableControls() { ++d->disableCount; }

void DataSet::enableControls()
{
    if (d->disableCount == 0)
        return;
    // Listeners were told nothing in the meantime, so the outermost call sends the state, a full
    // reset and the position, whether or not anything changed.
    if (--d->disableCount == 0) {
        Q_EMIT stateChanged(d->state);
        Q_EMIT dataSetChanged();
        Q_EMIT currentChanged(d->cur);
    }
}

bool DataSet::controlsDisabled() const { return d->disableCount > 0; }

std::size_t DataSet::memoryBytes() const
{
    // Uses capacities, so memory reserved but not filled counts too. Fields, settings and the
    // change log are left out.
    return d->store.memoryBytes() + d->order.capacity() * sizeof(quint32) + d->view.capacity() * sizeof(quint32)
        + d->flags.capacity();
}

} // namespace platform::data
