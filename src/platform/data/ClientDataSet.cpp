/*
 * Keeps rows in memory, logs the edits made to them and later writes those edits through a
 * provider. Opening runs the provider's query and takes over its columns and rows, or builds an
 * empty set from given definitions. Applying walks the change log, sends one statement per row and
 * hands each refused row to a handler that decides what becomes of it. Row numbers are physical
 * positions in the store, shared by the state flags and the log, while the view has its own
 * indexes. A row's flag, log entry and place in the view must change together.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/Variants.h"
#include "platform/data/DataSet_p.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace platform::data {

ClientDataSet::ClientDataSet(QObject *parent)
    : DataSet(parent)
{
}

ClientDataSet::~ClientDataSet() = default;

// The parameters belong to the provider's query, so values set here are the ones its next opening
// uses.
Params &ClientDataSet::params()
{
    if (!m_provider || !m_provider->dataSet())
        DataSetPrivate::fail(QStringLiteral("%1: nenhum provedor definido").arg(objectName()));
    return m_provider->dataSet()->params();
}

Param &ClientDataSet::paramByName(const QString &name)
{
    if (!m_provider || !m_provider->dataSet())
        DataSetPrivate::fail(QStringLiteral("%1: nenhum provedor definido").arg(objectName()));
    return m_provider->dataSet()->paramByName(name);
}

void ClientDataSet::createDataSet(const QList<FieldDef> &defs)
{
    close();
    m_createDefs = defs;
    // openCursor tests this flag to choose the definitions over the provider. It is lowered on
    // failure as well, or a later ordinary open would build an empty set again.
    m_creating = true;
    try {
        open();
    } catch (...) {
        m_creating = false;
        throw;
    }
    m_creating = false;
}

void ClientDataSet::openCursor()
{
    if (m_creating) {
        std::vector<FieldDef> defs(m_createDefs.begin(), m_createDefs.end());
        std::vector<FieldType> types;
        for (const FieldDef &f : defs)
            types.push_back(f.type);
        d->install(defs, RowStore(types));
        return;
    }
    if (!m_provider || !m_provider->dataSet())
        DataSetPrivate::fail(QStringLiteral("%1: nenhum provedor definido").arg(objectName()));
    Query *q = m_provider->dataSet();
    // Replaces the query's own SQL, and that text stays in the query afterwards. The provider is
    // asked for permission just when the text differs.
    if (!m_commandText.isEmpty() && m_commandText != q->sql()) {
        if (!m_provider->allowCommandText())
            DataSetPrivate::fail(QStringLiteral("%1: o provedor não aceita texto de comando").arg(objectName()));
        q->setSql(m_commandText);
    }
    // Closing first makes open() run the statement afresh instead of keeping an already open
    // result.
    q->close();
    q->open();
    // The query's columns, with the flags and marks its after-open handler
    // set, become this dataset's; the rows move over without a copy.
    std::vector<FieldDef> defs;
    std::vector<ProviderFlags> flags;
    for (Field *f : q->fields()) {
        FieldDef def;
        def.name = f->fieldName();
        def.type = f->dataType();
        def.size = f->size();
        def.precision = f->precision();
        def.scale = f->scale();
        def.required = f->required();
        def.readOnly = f->readOnly();
        defs.push_back(def);
        flags.push_back(f->providerFlags());
    }
    // The rows are taken before the query closes, and an empty store is put in place of the moved
    // one so that closing works on a valid object.
    RowStore rows = std::move(q->d->store);
    q->d->store = RowStore();
    q->close();
    d->install(defs, std::move(rows));
    // FieldDef has no provider flags, so they are collected apart and set once install has created
    // the fields, in the same column order.
    for (std::size_t i = 0; i < flags.size(); ++i)
        d->fields[i]->setProviderFlags(flags[i]);
}

// Drops the rows without logging deletions, so a later applyUpdates sends nothing for them. The
// columns stay; order, view, flags and log refer to row numbers of the old store and are therefore
// cleared with it.
void ClientDataSet::emptyDataSet()
{
    d->checkActive();
    cancel();
    std::vector<FieldType> types;
    for (const auto &f : d->fields)
        types.push_back(f->dataType());
    d->store = RowStore(types);
    d->order.clear();
    d->view.clear();
    d->flags.clear();
    d->changes.clear();
    ++d->generation;
    d->cur = -1;
    d->atBof = d->atEof = true;
    d->notifyReset();
    d->notifyCurrent();
}

void ClientDataSet::refresh()
{
    d->checkActive();
    checkBrowseMode();
    // Reopening replaces the store and would lose the pending edits, so it is refused while the
    // log has entries.
    if (!d->changes.empty())
        DataSetPrivate::fail(QStringLiteral("É necessário aplicar ou cancelar as alterações antes de atualizar os dados"));
    const int row = currentRow();
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        // Each disableControls needs its enableControls, on the failing path too, or the attached
        // controls would stay frozen.
        enableControls();
        throw;
    }
    // The position is restored by row number, not by key: row 9 of a result that now has 5 rows
    // becomes row 4.
    if (row > 0)
        setCurrentRow(std::min(row, recordCount() - 1));
    enableControls();
}

int ClientDataSet::changeCount() const
{
    return int(d->changes.size());
}

QList<PendingChange> ClientDataSet::delta() const
{
    QList<PendingChange> out;
    out.reserve(qsizetype(d->changes.size()));
    for (const DataSetPrivate::LoggedChange &logged : d->changes)
        out << logged.change;
    return out;
}

// Reads the row as the database holds it, using a statement the provider builds from the given
// values. Results follow the order of fs, and reconcile reads them by field index, so fs must list
// the fields in index order, as fields() is used here.
QVariantList ClientDataSet::fetchCurrent(const QList<Field *> &fs, const QVariantList &oldValues, bool &found)
{
    found = false;
    QVariantList current;
    Connection *c = m_provider->connection();
    UpdateStatement st;
    try {
        st = m_provider->refreshStatementFor(fs, oldValues);
    } catch (const DatabaseError &) {
        return current; // no way to find the row
    }
    Transaction read(*c);
    try {
        QSqlQuery q = c->execute(st.sql, st.binds, true);
        if (q.next()) {
            found = true;
            const QSqlRecord rec = q.record();
            for (Field *f : fs) {
                int i = -1;
                for (int k = 0; k < rec.count(); ++k) {
                    if (Query::foldColumnName(rec.fieldName(k), c->dialect()).compare(f->fieldName(), Qt::CaseInsensitive) == 0) {
                        i = k;
                        break;
                    }
                }
                // A column absent from the result leaves an invalid variant, which keeps the
                // positions aligned; reconcile skips such values and so tells them from a database
                // null.
                current << (i < 0 ? QVariant() : f->convert(q.value(i)));
            }
        }
        read.commit();
    } catch (const DatabaseError &) {
        // A lost connection is passed on, while another database error counts as a row that was
        // not found.
        if (c->isLost())
            throw;
        found = false;
        current.clear();
    }
    return current;
}

// Accepts the row's present values as the stored state and drops its log entry. A deleted row
// turns Dead instead of being erased, so the other physical row numbers stay valid.
void ClientDataSet::forgetChange(quint32 row)
{
    switch (d->flags[row]) {
    case DataSetPrivate::Deleted:
        d->flags[row] = DataSetPrivate::Dead;
        break;
    case DataSetPrivate::Modified:
    case DataSetPrivate::Inserted:
        d->flags[row] = DataSetPrivate::Unmodified;
        break;
    default:
        break;
    }
    d->unlogChange(row);
}

// Undoes one logged change: a modified row gets its old values back, an inserted one leaves the
// view, and a deleted one returns to it. Rows without a change are left alone.
void ClientDataSet::revertRow(quint32 row)
{
    const int viewRow = d->viewIndexOf(row);
    const PendingChange *change = d->changeOf(row);
    // Copied by value because unlogChange removes the log entry these values live in.
    const QVariantList original = change ? change->oldValues : QVariantList();
    switch (d->flags[row]) {
    case DataSetPrivate::Modified:
        d->store.setRowValues(row, original);
        d->flags[row] = DataSetPrivate::Unmodified;
        d->unlogChange(row);
        d->notifyRowChanged(viewRow);
        break;
    case DataSetPrivate::Inserted:
        d->flags[row] = DataSetPrivate::Dead;
        d->unlogChange(row);
        d->removeFromOrder(row);
        if (viewRow >= 0) {
            d->eraseFromView(viewRow);
            // Removing the last row of the view would leave the cursor past the end, so it steps
            // back; with no rows left it becomes -1.
            if (d->cur >= int(d->view.size()))
                d->cur = int(d->view.size()) - 1;
        }
        break;
    case DataSetPrivate::Deleted: {
        d->store.setRowValues(row, original);
        d->flags[row] = DataSetPrivate::Unmodified;
        d->unlogChange(row);
        // back to its place among the fetched rows
        const quint32 current = d->hasCurrent() ? d->currentPhysical() : row;
        // Goes before the first row with a higher physical number: row 3 returns to 1, 2, 4
        // between 2 and 4.
        const auto at = std::find_if(d->order.begin(), d->order.end(), [row](quint32 r) { return r > row; });
        d->order.insert(at, row);
        d->rebuildView();
        d->cur = std::max(0, d->viewIndexOf(current));
        d->notifyReset();
        d->notifyCurrent();
        break;
    }
    default:
        break;
    }
}

// A row the database refused: its record as it was sent, the error, and the
// row as the database holds it now.
struct ClientDataSet::Refusal
{
    quint32 row;
    PendingChange change;
    DatabaseError error;
    QVariantList current;
    bool found = false;
};

// Sends the pending changes of the given rows in order, sorting them into written and refused. It
// leaves the change log untouched; the caller clears entries once it knows that the surrounding
// transaction holds.
void ClientDataSet::writeRows(const std::vector<quint32> &rows, bool stopAtRefusal, std::vector<quint32> &written,
                              std::vector<Refusal> &refused)
{
    Connection *c = m_provider->connection();
    const QList<Field *> fs = fields();
    for (quint32 row : rows) {
        // A copy, so the refusal keeps the record as it was sent even if the handler later edits
        // the log.
        const PendingChange change = *d->changeOf(row);
        try {
            const std::optional<UpdateStatement> st =
                m_provider->statementFor(change.kind, fs, change.oldValues, change.newValues);
            // When the provider has no statement for the change, there is nothing to send and the
            // row counts as written.
            if (st) {
                Transaction step(*c);
                QSqlQuery q = c->execute(st->sql, st->binds, true);
                // An update or delete that matches no row raises no SQL error, so the affected
                // count is what reveals that the row has gone or changed. The throw comes before
                // the commit and lands in the handler below.
                if (change.kind != UpdateKind::Insert && q.numRowsAffected() == 0)
                    throw DatabaseError(QStringLiteral("Registro não encontrado ou alterado por outro usuário"), st->sql);
                step.commit();
            }
            written.push_back(row);
        } catch (const DatabaseError &e) {
            if (c->isLost())
                throw; // nothing to reconcile with: the connection is gone
            Refusal refusal{row, change, e, {}, false};
            // An inserted row has no old values, so it is looked up by its new ones.
            refusal.current = fetchCurrent(fs, change.kind == UpdateKind::Insert ? change.newValues : change.oldValues,
                                           refusal.found);
            refused.push_back(std::move(refusal));
            if (stopAtRefusal)
                return;
        }
    }
}

// Describes a refused row field by field, asks the handler and carries out its answer on the log
// and the store. Without a handler the answer is Skip, which leaves the change pending.
ReconcileAction ClientDataSet::reconcile(const Refusal &refusal)
{
    const quint32 row = refusal.row;
    const PendingChange &sent = refusal.change;
    const QList<Field *> fs = fields();
    ReconcileError err;
    err.kind = sent.kind;
    err.message = refusal.error.message();
    err.statement = refusal.error.statement();
    err.nativeCode = refusal.error.nativeCode();
    err.databaseRowFound = refusal.found;
    for (Field *f : fs) {
        ReconcileField rf;
        rf.field = f;
        rf.oldValue = sent.oldValues.value(f->index());
        rf.newValue = sent.newValues.value(f->index());
        // For an insert, a field counts as assigned when it is not null; for a modification, when
        // new and old differ; for a deletion, never.
        rf.newAssigned = sent.kind == UpdateKind::Insert ? !(rf.newValue.isNull())
                       : sent.kind == UpdateKind::Modify ? !platform::sameStoredValue(rf.oldValue, rf.newValue)
                                                        : false;
        if (refusal.found) {
            rf.curValue = refusal.current.value(f->index());
            // Marks a field whose database value differs from what this dataset started from, or,
            // for an insert, from what it tried to write.
            rf.curAssigned = !platform::sameStoredValue(rf.curValue, sent.kind == UpdateKind::Insert ? rf.newValue : rf.oldValue);
        }
        err.fields << rf;
    }
    const ReconcileAction action = OnReconcileError ? OnReconcileError(*this, err) : ReconcileAction::Skip;
    // Looked up again after the handler has run, because the log may have changed meanwhile.
    PendingChange *record = d->changeOf(row);
    if (!record)
        return action; // the handler dropped the change itself
    switch (action) {
    case ReconcileAction::Skip:
    case ReconcileAction::Abort:
        break;
    case ReconcileAction::Cancel:
        revertRow(row);
        break;
    case ReconcileAction::Correct:
        // the corrected values become the record's new values
        if (record->kind != UpdateKind::Delete) {
            // The values go into both the log and the store, so what is shown and what is sent
            // next agree. The change stays pending and goes out with a later applyUpdates.
            for (const ReconcileField &rf : std::as_const(err.fields))
                record->newValues[rf.field->index()] = rf.field->convert(rf.newValue);
            d->store.setRowValues(row, record->newValues);
            d->notifyRowChanged(d->viewIndexOf(row));
        }
        break;
    case ReconcileAction::Refresh:
        if (refusal.found) {
            // revertRow removes the log entry, so record must not be used after it in this branch.
            if (record->kind == UpdateKind::Delete)
                revertRow(row); // back into the rows, then take the database's values
            for (Field *f : fs) {
                const QVariant cv = refusal.current.value(f->index());
                if (cv.isValid())
                    d->store.setValue(row, f->index(), cv);
            }
            forgetChange(row);
            d->notifyRowChanged(d->viewIndexOf(row));
        } else if (record->kind == UpdateKind::Delete) {
            forgetChange(row); // gone from the database as from the cache
        } else {
            // gone from the database: gone from the cache
            record->oldValues.clear();
            // Marking the row as inserted sends revertRow down the path that takes it out of the
            // view and leaves it Dead.
            d->flags[row] = DataSetPrivate::Inserted;
            revertRow(row);
        }
        break;
    case ReconcileAction::Merge:
        // the database's row becomes the original; columns the operator did
        // not change take the database's values
        if (refusal.found && record->kind != UpdateKind::Insert) {
            for (Field *f : fs) {
                const QVariant cv = refusal.current.value(f->index());
                if (!cv.isValid())
                    continue;
                const int i = f->index();
                // With old price 10, new price 12 and database price 11, the old value becomes 11
                // and 12 stays as the edit. A field not edited takes the database's value as both
                // old and new. This must be tested before oldValues is overwritten.
                const bool changedHere = record->kind == UpdateKind::Modify
                    && !platform::sameStoredValue(record->oldValues.value(i), record->newValues.value(i));
                record->oldValues[i] = cv;
                if (record->kind == UpdateKind::Modify && !changedHere) {
                    record->newValues[i] = cv;
                    d->store.setValue(row, i, cv);
                }
            }
            d->notifyRowChanged(d->viewIndexOf(row));
        }
        break;
    }
    return action;
}

// Returns the number of refusals met, or 0 when nothing is pending. A negative maxErrors sets no
// limit; 0 stops at the first refusal with that round undone. Without a handler, the first refusal
// is thrown as an error at the end.
int ClientDataSet::applyUpdates(int maxErrors)
{
    d->checkActive();
    checkBrowseMode();
    if (d->changes.empty())
        return 0;
    if (!m_provider)
        DataSetPrivate::fail(QStringLiteral("%1: nenhum provedor definido").arg(objectName()));
    Connection *c = m_provider->connection();
    if (!c)
        DataSetPrivate::fail(QStringLiteral("%1: nenhuma conexão definida").arg(objectName()));

    // Reads the log anew on each call, since reconciling and forgetting rows change it between
    // rounds.
    auto pendingRows = [this](const std::vector<quint32> &exclude) {
        std::vector<quint32> rows;
        for (const DataSetPrivate::LoggedChange &logged : d->changes) {
            if (std::find(exclude.begin(), exclude.end(), logged.row) == exclude.end())
                rows.push_back(logged.row);
        }
        return rows;
    };
    auto forgetWritten = [this](const std::vector<quint32> &written) {
        for (quint32 row : written)
            forgetChange(row);
        // Above 64 rows one full reset replaces the separate notification for each row.
        if (written.size() > 64) {
            d->notifyReset();
            d->notifyCurrent();
        } else {
            for (quint32 row : written)
                d->notifyRowChanged(d->viewIndexOf(row));
        }
    };

    // With a limit above zero, a trial run (undone) tells whether the limit
    // holds before anything is committed or anybody is asked.
    if (maxErrors > 0) {
        std::vector<quint32> written;
        std::vector<Refusal> refused;
        {
            Transaction trial(*c);
            // Passing false keeps going after a refusal, so the trial counts them all before it is
            // undone.
            writeRows(pendingRows({}), false, written, refused);
            trial.rollback();
        }
        if (int(refused.size()) > maxErrors) {
            // With a limit of 2 and 5 refusals, 3 are kept: the ones allowed and the one that
            // broke the limit. The return value below is 3 as well.
            refused.erase(refused.begin() + maxErrors + 1, refused.end());
            for (const Refusal &r : refused) {
                if (reconcile(r) == ReconcileAction::Abort)
                    break;
            }
            if (!OnReconcileError)
                throw refused.front().error;
            return maxErrors + 1;
        }
    }

    // Rounds: write from the first pending row up to a refusal; end the
    // transaction; ask about the refusal; go on with the rows after it.
    const bool nested = c->inTransaction();
    std::optional<Transaction> whole;
    if (nested)
        whole.emplace(*c); // a savepoint that can undo this whole apply
    std::vector<quint32> asked;     // refused rows: kept pending, not sent again
    std::vector<quint32> committed; // written inside the caller's transaction
    std::optional<DatabaseError> firstError;
    int errors = 0;
    // With rows 1 to 5 and row 3 refused, the first round writes 1 and 2, then asks about 3, and
    // the second sends 4 and 5. Inside a caller's transaction the first round is undone, so 1 and
    // 2 go again with 4 and 5.
    for (;;) {
        std::vector<quint32> written;
        std::vector<Refusal> refused;
        std::vector<quint32> exclude = asked;
        exclude.insert(exclude.end(), committed.begin(), committed.end());
        const std::vector<quint32> rows = pendingRows(exclude);
        if (rows.empty())
            break;
        bool exceeded = false;
        {
            Transaction round(*c);
            writeRows(rows, true, written, refused);
            if (!refused.empty()) {
                ++errors;
                // With a limit of 0 the first refusal already exceeds it; a negative limit is
                // never exceeded.
                exceeded = maxErrors >= 0 && errors > maxErrors;
            }
            if (exceeded || (nested && !refused.empty())) {
                // undone: the written rows stay pending and go again next round
                round.rollback();
                written.clear();
            } else {
                round.commit();
            }
        }
        // Committed rows are done; inside a caller's transaction they are
        // done when it commits, and are not sent again meanwhile.
        if (nested)
            committed.insert(committed.end(), written.begin(), written.end());
        else
            forgetWritten(written);
        if (refused.empty())
            break;
        const Refusal &refusal = refused.front();
        if (!firstError)
            firstError = refusal.error;
        // A refused row is not sent again in this call, even if the handler corrected it, so each
        // round with a refusal leaves fewer rows and the loop ends.
        asked.push_back(refusal.row);
        // Past the limit, this round is already undone; inside a caller's transaction the outer
        // savepoint is undone too, before the handler is asked. Rounds committed earlier outside
        // one stay committed.
        if (exceeded) {
            if (whole)
                whole->rollback();
            committed.clear();
            reconcile(refusal);
            if (!OnReconcileError)
                throw *firstError;
            return errors;
        }
        // Outside the transaction (inside a caller's, after undoing this
        // apply's writes), the operator decides.
        if (reconcile(refusal) == ReconcileAction::Abort)
            break;
    }
    if (whole) {
        // Committed before the log is cleared, so a commit that throws leaves the changes pending.
        whole->commit();
        forgetWritten(committed);
    }
    // Reached with refusals within the limit and no handler: the rows that were accepted stay
    // written and forgotten, and the caller still learns of the first error.
    if (errors > 0 && !OnReconcileError && firstError)
        throw *firstError;
    return errors;
}

void ClientDataSet::cancelUpdates()
{
    d->checkActive();
    cancel();
    // Row numbers are copied first, because revertRow removes entries from the log that is being
    // walked.
    std::vector<quint32> log;
    for (const DataSetPrivate::LoggedChange &logged : d->changes)
        log.push_back(logged.row);
    disableControls();
    for (quint32 row : log)
        revertRow(row);
    enableControls();
}

// Drops an edit in progress, then undoes the logged change of the current row, leaving the other
// pending changes as they are.
void ClientDataSet::revertRecord()
{
    d->checkActive();
    cancel();
    if (d->hasCurrent())
        revertRow(d->currentPhysical());
}

// Makes the present values the new baseline without sending anything to the database, so a later
// applyUpdates has none of these changes to write.
void ClientDataSet::mergeChangeLog()
{
    d->checkActive();
    // forgetChange shrinks the log, so the loop below walks a copy of the row numbers.
    std::vector<quint32> log;
    for (const DataSetPrivate::LoggedChange &logged : d->changes)
        log.push_back(logged.row);
    for (quint32 row : log)
        forgetChange(row);
    d->notifyReset();
    d->notifyCurrent();
}

} // namespace platform::data
