#pragma once

// Internal state of a dataset, shared by DataSet, Query and ClientDataSet.

#include "platform/data/DataSet.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/PendingChange.h"
#include "platform/data/RowStore.h"

#include <QHash>

#include <memory>
#include <vector>

namespace platform::data {

class DataSetPrivate
{
public:
    enum RowFlag : std::uint8_t { Unmodified = 0, Modified = 1, Inserted = 2, Deleted = 3, Dead = 4 };

    explicit DataSetPrivate(DataSet *q) : q(q) {}
    virtual ~DataSetPrivate() = default;

    // Installs freshly fetched rows: fields are matched by name (kept objects
    // for columns already known), settings applied, cursor before the first row.
    void install(const std::vector<FieldDef> &defs, RowStore rows);
    void clearRows();

    quint32 physical(int viewRow) const { return view[std::size_t(viewRow)]; }
    quint32 currentPhysical() const { return view[std::size_t(cur)]; }
    bool hasCurrent() const { return cur >= 0 && cur < int(view.size()); }
    UpdateStatus statusOf(quint32 row) const;
    std::vector<FilterExpression::Column> filterColumns() const;
    void compileFilter();
    void rebuildView(); // from order, applying the filter
    bool passesFilter(quint32 row) const;
    void sortOrder();
    int viewIndexOf(quint32 row) const;
    void removeFromOrder(quint32 row);
    // The pending change of a row, or nullptr.
    PendingChange *changeOf(quint32 row);
    const PendingChange *changeOf(quint32 row) const;
    // Records a change of a row (or updates the one it has).
    void logChange(quint32 row, UpdateKind kind, const QVariantList &oldValues);
    void unlogChange(quint32 row);

    // cursor
    void moveTo(int index, bool scrollEvents = true);
    void setState(DataSetState s);

    // notifications (suppressed while controls are disabled)
    bool quiet() const { return disableCount > 0; }
    void notifyReset();
    void notifyBeforeInsert(int row);
    void notifyRowInserted(int row);
    void notifyBeforeRemove(int row);
    void notifyRowRemoved(int row);
    // Removes a visible row with its notifications.
    void eraseFromView(int row);
    void notifyRowChanged(int row);
    void notifyCurrent();

    void fire(const DataSet::Event &e) { if (e) e(*q); }
    void setFieldValue(Field &field, const QVariant &value);
    [[noreturn]] static void fail(const QString &message);
    void checkActive() const;
    int columnOf(const QString &name) const; // -1 when absent

    DataSet *q;
    bool active = false;
    DataSetState state = DataSetState::Inactive;
    quint64 generation = 0;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> fieldIndex;              // upper-case name -> index
    QHash<QString, FieldSettings> settings;      // upper-case name -> settings
    RowStore store;
    std::vector<quint32> order;                  // live rows in dataset order
    std::vector<quint32> view;                   // rows shown (order, filtered)
    std::vector<std::uint8_t> flags;             // RowFlag per physical row
    struct LoggedChange
    {
        quint32 row;
        PendingChange change;
    };
    std::vector<LoggedChange> changes;           // one per changed row, by first change
    int cur = -1;
    bool atEof = true;
    bool atBof = true;

    // edit buffer
    QVariantList snapshot;
    bool modifiedFlag = false;

    // filter and sort
    QString filterText;
    bool filteredFlag = false;
    bool filterCi = false;
    FilterExpression filterExpr;
    QString indexFields;

    int disableCount = 0;
};

} // namespace platform::data
