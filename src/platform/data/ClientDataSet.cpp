#include "platform/data/ClientDataSet.h"

#include "platform/Variants.h"
#include "platform/data/DataSet_p.h"
#include "platform/data/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace platform::data {

namespace {

const QString kApplySavepoint = QStringLiteral("TM_APPLY");
const QString kRowSavepoint = QStringLiteral("TM_APPLY_ROW");

} // namespace

ClientDataSet::ClientDataSet(QObject *parent)
    : DataSet(parent)
{
}

ClientDataSet::~ClientDataSet() = default;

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
    if (!m_commandText.isEmpty() && m_commandText != q->sql()) {
        if (!m_provider->allowCommandText())
            DataSetPrivate::fail(QStringLiteral("%1: o provedor não aceita texto de comando").arg(objectName()));
        q->setSql(m_commandText);
    }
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
    RowStore rows = std::move(q->d->store);
    q->d->store = RowStore();
    q->close();
    d->install(defs, std::move(rows));
    for (std::size_t i = 0; i < flags.size(); ++i)
        d->fields[i]->setProviderFlags(flags[i]);
}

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
    d->originals.clear();
    d->changeLog.clear();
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
    if (!d->changeLog.empty())
        DataSetPrivate::fail(QStringLiteral("É necessário aplicar ou cancelar as alterações antes de atualizar os dados"));
    const int row = currentRow();
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    if (row > 0)
        setCurrentRow(std::min(row, recordCount() - 1));
    enableControls();
}

int ClientDataSet::changeCount() const
{
    return int(d->changeLog.size());
}

QList<Change> ClientDataSet::delta() const
{
    QList<Change> out;
    for (quint32 row : d->changeLog) {
        Change c;
        switch (d->flags[row]) {
        case DataSetPrivate::Inserted:
            c.kind = UpdateKind::Insert;
            c.newValues = d->store.rowValues(row);
            break;
        case DataSetPrivate::Deleted:
            c.kind = UpdateKind::Delete;
            c.oldValues = d->originals.value(row);
            break;
        default:
            c.kind = UpdateKind::Modify;
            c.oldValues = d->originals.value(row);
            c.newValues = d->store.rowValues(row);
            break;
        }
        out << c;
    }
    return out;
}

void ClientDataSet::savepoint(const QString &name, const QString &verb)
{
    Connection *c = m_provider->connection();
    if (verb == u"RELEASE" && c->dialect() == Dialect::Oracle)
        return; // Oracle releases savepoints with the transaction
    const QString sql = verb == u"SAVEPOINT" ? QString(QStringLiteral("SAVEPOINT ") + name)
                                             : QString(verb + QStringLiteral(" SAVEPOINT ") + name);
    QSqlQuery q(c->database());
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().databaseText().trimmed(), sql, q.lastError().nativeErrorCode());
}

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
    savepoint(kRowSavepoint, QStringLiteral("SAVEPOINT"));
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
                current << (i < 0 ? QVariant() : f->convert(q.value(i)));
            }
        }
        savepoint(kRowSavepoint, QStringLiteral("RELEASE"));
    } catch (const DatabaseError &) {
        savepoint(kRowSavepoint, QStringLiteral("ROLLBACK TO"));
        found = false;
        current.clear();
    }
    return current;
}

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
    d->originals.remove(row);
    d->unlogChange(row);
}

void ClientDataSet::revertRow(quint32 row)
{
    const int viewRow = d->viewIndexOf(row);
    switch (d->flags[row]) {
    case DataSetPrivate::Modified:
        d->store.setRowValues(row, d->originals.value(row));
        d->flags[row] = DataSetPrivate::Unmodified;
        d->originals.remove(row);
        d->unlogChange(row);
        d->notifyRowChanged(viewRow);
        break;
    case DataSetPrivate::Inserted:
        d->flags[row] = DataSetPrivate::Dead;
        d->unlogChange(row);
        d->removeFromOrder(row);
        if (viewRow >= 0) {
            d->eraseFromView(viewRow);
            if (d->cur >= int(d->view.size()))
                d->cur = int(d->view.size()) - 1;
        }
        break;
    case DataSetPrivate::Deleted: {
        d->store.setRowValues(row, d->originals.value(row));
        d->flags[row] = DataSetPrivate::Unmodified;
        d->originals.remove(row);
        d->unlogChange(row);
        // back to its place among the fetched rows
        const quint32 current = d->hasCurrent() ? d->currentPhysical() : row;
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

int ClientDataSet::applyUpdates(int maxErrors)
{
    d->checkActive();
    checkBrowseMode();
    if (d->changeLog.empty())
        return 0;
    if (!m_provider)
        DataSetPrivate::fail(QStringLiteral("%1: nenhum provedor definido").arg(objectName()));
    Connection *c = m_provider->connection();
    if (!c)
        DataSetPrivate::fail(QStringLiteral("%1: nenhuma conexão definida").arg(objectName()));

    const QList<Field *> fs = fields();
    const std::vector<quint32> log = d->changeLog;
    std::vector<quint32> applied;
    int errors = 0;
    bool exceeded = false;
    std::optional<DatabaseError> firstError;

    const bool ownTransaction = !c->inTransaction();
    if (ownTransaction)
        c->startTransaction();
    try {
        savepoint(kApplySavepoint, QStringLiteral("SAVEPOINT"));
        for (quint32 row : log) {
            if (std::find(d->changeLog.begin(), d->changeLog.end(), row) == d->changeLog.end())
                continue; // dropped by a reconcile answer meanwhile
            const QList<Change> one = [&] {
                // the change of this row
                Change ch;
                switch (d->flags[row]) {
                case DataSetPrivate::Inserted: ch.kind = UpdateKind::Insert; ch.newValues = d->store.rowValues(row); break;
                case DataSetPrivate::Deleted: ch.kind = UpdateKind::Delete; ch.oldValues = d->originals.value(row); break;
                default: ch.kind = UpdateKind::Modify; ch.oldValues = d->originals.value(row); ch.newValues = d->store.rowValues(row); break;
                }
                return QList<Change>{ch};
            }();
            const Change &ch = one.front();
            bool executed = false;
            try {
                const std::optional<UpdateStatement> st = m_provider->statementFor(ch.kind, fs, ch.oldValues, ch.newValues);
                if (st) {
                    savepoint(kRowSavepoint, QStringLiteral("SAVEPOINT"));
                    executed = true;
                    QSqlQuery q = c->execute(st->sql, st->binds, true);
                    if (ch.kind != UpdateKind::Insert && q.numRowsAffected() == 0)
                        throw DatabaseError(QStringLiteral("Registro não encontrado ou alterado por outro usuário"), st->sql);
                    savepoint(kRowSavepoint, QStringLiteral("RELEASE"));
                }
                applied.push_back(row);
            } catch (const DatabaseError &e) {
                if (executed)
                    savepoint(kRowSavepoint, QStringLiteral("ROLLBACK TO"));
                ++errors;
                if (!firstError)
                    firstError = e;
                if (maxErrors >= 0 && errors > maxErrors)
                    exceeded = true;

                ReconcileError err;
                err.kind = ch.kind;
                err.message = e.message();
                err.statement = e.statement();
                err.nativeCode = e.nativeCode();
                bool found = false;
                const QVariantList current = fetchCurrent(fs, ch.kind == UpdateKind::Insert ? ch.newValues : ch.oldValues, found);
                err.databaseRowFound = found;
                for (Field *f : fs) {
                    ReconcileField rf;
                    rf.field = f;
                    rf.oldValue = ch.oldValues.value(f->index());
                    rf.newValue = ch.newValues.value(f->index());
                    rf.newAssigned = ch.kind == UpdateKind::Insert ? !(rf.newValue.isNull())
                                   : ch.kind == UpdateKind::Modify ? !platform::sameStoredValue(rf.oldValue, rf.newValue)
                                                                    : false;
                    if (found) {
                        rf.curValue = current.value(f->index());
                        rf.curAssigned = !platform::sameStoredValue(rf.curValue, ch.kind == UpdateKind::Insert ? rf.newValue : rf.oldValue);
                    }
                    err.fields << rf;
                }
                const ReconcileAction action = OnReconcileError ? OnReconcileError(*this, err) : ReconcileAction::Skip;
                switch (action) {
                case ReconcileAction::Skip:
                case ReconcileAction::Abort:
                    break;
                case ReconcileAction::Cancel:
                    revertRow(row);
                    break;
                case ReconcileAction::Correct:
                    if (ch.kind != UpdateKind::Delete) {
                        for (const ReconcileField &rf : std::as_const(err.fields))
                            d->store.setValue(row, rf.field->index(), rf.field->convert(rf.newValue));
                        d->notifyRowChanged(d->viewIndexOf(row));
                    }
                    break;
                case ReconcileAction::Refresh:
                    if (found) {
                        const bool wasDeleted = d->flags[row] == DataSetPrivate::Deleted;
                        if (wasDeleted)
                            revertRow(row); // back into the rows, then take the database's values
                        for (Field *f : fs) {
                            if (!current.value(f->index()).isValid())
                                continue;
                            d->store.setValue(row, f->index(), current.value(f->index()));
                        }
                        forgetChange(row);
                        d->notifyRowChanged(d->viewIndexOf(row));
                    } else {
                        // gone from the database: gone from the cache
                        if (d->flags[row] != DataSetPrivate::Deleted) {
                            d->originals.remove(row);
                            d->flags[row] = DataSetPrivate::Inserted;
                            revertRow(row);
                        } else {
                            forgetChange(row);
                        }
                    }
                    break;
                case ReconcileAction::Merge:
                    if (found && ch.kind != UpdateKind::Insert) {
                        QVariantList originals = d->originals.value(row);
                        for (Field *f : fs) {
                            const QVariant cv = current.value(f->index());
                            if (!cv.isValid())
                                continue;
                            originals[f->index()] = cv;
                            if (ch.kind == UpdateKind::Modify && platform::sameStoredValue(ch.oldValues.value(f->index()), ch.newValues.value(f->index())))
                                d->store.setValue(row, f->index(), cv);
                        }
                        d->originals.insert(row, originals);
                        d->notifyRowChanged(d->viewIndexOf(row));
                    }
                    break;
                }
                if (action == ReconcileAction::Abort || exceeded)
                    break;
            }
        }
        if (exceeded) {
            savepoint(kApplySavepoint, QStringLiteral("ROLLBACK TO"));
            applied.clear();
        } else {
            savepoint(kApplySavepoint, QStringLiteral("RELEASE"));
        }
        if (ownTransaction) {
            if (exceeded)
                c->rollback();
            else
                c->commit();
        }
    } catch (...) {
        if (ownTransaction && c->inTransaction()) {
            try {
                c->rollback();
            } catch (...) {
            }
        }
        throw;
    }

    for (quint32 row : applied)
        forgetChange(row);
    if (applied.size() > 64) {
        d->notifyReset();
        d->notifyCurrent();
    } else {
        for (quint32 row : applied)
            d->notifyRowChanged(d->viewIndexOf(row));
    }
    if (errors > 0 && !OnReconcileError && firstError)
        throw *firstError;
    return errors;
}

void ClientDataSet::cancelUpdates()
{
    d->checkActive();
    cancel();
    const std::vector<quint32> log = d->changeLog;
    disableControls();
    for (quint32 row : log)
        revertRow(row);
    enableControls();
}

void ClientDataSet::revertRecord()
{
    d->checkActive();
    cancel();
    if (d->hasCurrent())
        revertRow(d->currentPhysical());
}

void ClientDataSet::mergeChangeLog()
{
    d->checkActive();
    const std::vector<quint32> log = d->changeLog;
    for (quint32 row : log)
        forgetChange(row);
    d->notifyReset();
    d->notifyCurrent();
}

} // namespace platform::data
