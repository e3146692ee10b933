#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"

#include <functional>

namespace platform::data {

enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

// A column of a refused row as the reconcile handler sees it.
struct ReconcileField
{
    Field *field = nullptr;
    QVariant oldValue;
    QVariant newValue;
    bool newAssigned = false;  // the change sets this column (insert: a value; modify: changed)
    QVariant curValue;         // the value in the database now
    bool curAssigned = false;  // the database row was read and differs from the old value
};

// A row the database refused while cached changes were applied. The handler
// may edit newValue of the fields and answer Correct to keep them.
struct ReconcileError
{
    UpdateKind kind;
    QString message;
    QString statement;
    QString nativeCode;
    QList<ReconcileField> fields;
    bool databaseRowFound = false;
};

// The cached dataset: every row of its provider's query in memory, edited
// locally, with the pending changes kept as data until applyUpdates writes
// them (or cancelUpdates drops them). Also usable without a provider, as an
// in-memory table made by createDataSet.
class ClientDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    Provider *provider() const { return m_provider; }
    void setProvider(Provider *provider) { m_provider = provider; }

    // The parameters of the provider's query.
    Params &params();
    Param &paramByName(const QString &name);

    // A statement text that replaces the query's (the provider must allow it).
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // An open, empty in-memory dataset with these columns.
    void createDataSet(const QList<FieldDef> &defs);
    // Drops every row (no pending change is kept).
    void emptyDataSet();
    // Reopens, keeping the cursor position; refused while changes are pending.
    void refresh();

    // ---- pending changes: one record per changed row, in the order the
    // rows were first changed
    int changeCount() const;
    QList<PendingChange> delta() const;
    // Writes the pending changes in the order they were made, inside the
    // Transaction guard, each row behind a savepoint of its own. A row the
    // database refuses (or that no longer exists) goes to OnReconcileError,
    // but never while the transaction holds locks: the rows written before
    // it are committed (or, inside a caller's transaction, undone to be
    // written again), the operator is asked, and the rows after it go in a
    // new transaction. Skip, Correct and Merge keep the record pending for
    // the next apply; Cancel drops it; Refresh takes the database's row;
    // Abort stops, leaving the rest pending. maxErrors -1: no limit;
    // otherwise more refusals than that undo the whole apply (every change
    // stays cached). Returns the number of refused rows. Without a handler,
    // the first refusal is thrown after the other rows were written. A lost
    // connection ends the apply with its error, every unwritten change kept.
    int applyUpdates(int maxErrors = -1);
    void cancelUpdates();   // back to the rows as fetched
    void revertRecord();    // drops the pending change of the current row
    void mergeChangeLog();  // keeps the values, forgets the changes

    std::function<ReconcileAction(ClientDataSet &, ReconcileError &)> OnReconcileError;

protected:
    void openCursor() override;
    bool canModify() const override { return !m_readOnly; }

private:
    struct Refusal;
    void revertRow(quint32 row);
    void forgetChange(quint32 row);
    QVariantList fetchCurrent(const QList<Field *> &fields, const QVariantList &oldValues, bool &found);
    void writeRows(const std::vector<quint32> &rows, bool stopAtRefusal, std::vector<quint32> &written,
                   std::vector<Refusal> &refused);
    ReconcileAction reconcile(const Refusal &refusal);

    Provider *m_provider = nullptr;
    QString m_commandText;
    bool m_readOnly = false;
    QList<FieldDef> m_createDefs;
    bool m_creating = false;
};

} // namespace platform::data
