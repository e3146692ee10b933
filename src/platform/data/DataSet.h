#pragma once

#include "platform/data/Field.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform::data {

class DataSetPrivate;
class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// The pending change of a row.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// A remembered row; valid while the row is in the dataset and it was not
// reopened.
struct Bookmark
{
    quint32 row = 0;
    quint64 generation = 0;
    bool isNull() const { return generation == 0; }
};

// Raised by an event handler to stop the operation quietly (the row stays
// as it was, no message).
struct Abort
{
};

// Rows held in memory, column by column, with a cursor, row states, filters,
// sums and the log of pending changes. Query (read-only rows of a statement)
// and ClientDataSet (the cached, editable dataset) are its two kinds.
//
// Events are single handlers, run in the order the original components ran
// them. A handler that throws stops the operation: a before-post handler
// that throws (Abort, or any error for the window to show) leaves the row in
// edit or insert state with its values.
class DataSet : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(DataSet &)>;

    ~DataSet() override;

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, OnNewRecord, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;

    // ---- open and close
    bool active() const;
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const;
    // The current row is being edited or inserted.
    bool isEditing() const { return state() == DataSetState::Edit || state() == DataSetState::Insert; }
    // Puts the current row in edit unless it is being edited or inserted already.
    void ensureEditing()
    {
        if (!isEditing())
            edit();
    }
    bool readOnly() const;

    // ---- fields
    int fieldCount() const;
    Field *field(int index) const;
    QList<Field *> fields() const;
    Field *findField(const QString &name) const;   // case-insensitive; nullptr when absent
    Field &fieldByName(const QString &name) const; // throws DatabaseError "Campo 'X' não encontrado"
    QVariant fieldValue(const QString &name) const { return fieldByName(name).value(); }
    // The current row's column, or 0 / null / empty text when the dataset has
    // no such column or no row.
    double currentFloat(const QString &name) const;
    QVariant currentValue(const QString &name) const;
    QString currentText(const QString &name) const;
    // Settings a window fixes for a column before opening; kept for every open.
    FieldSettings &fieldSettings(const QString &name);

    // ---- cursor over the visible (filtered) rows
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // The rows held, those the filter hides included.
    int unfilteredRecordCount() const;
    bool eof() const;
    bool bof() const;
    int recNo() const;           // 1-based; 0 when there is no current row
    void setRecNo(int recNo);
    int currentRow() const;      // 0-based, -1 when none
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    // Finds the first visible row whose fields (names separated by ';') hold
    // the values; makes it current. A QVariantList gives one value per field.
    bool locate(const QString &fieldNames, const QVariant &values, LocateOptions options = {});
    // The value(s) of resultFields in the first row that matches, without
    // moving; a null QVariant when none.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) const;
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    void gotoBookmark(const Bookmark &bookmark); // throws when invalid

    // ---- editing (not on a read-only dataset)
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();     // posts a modified row, cancels an untouched one
    bool modified() const;      // values changed since edit/insert
    UpdateStatus updateStatus() const; // of the current row

    // ---- filter: text as the windows write it (see FilterExpression)
    QString filter() const;
    void setFilter(const QString &filter);
    bool filtered() const;
    void setFiltered(bool filtered);
    bool filterCaseInsensitive() const;
    void setFilterCaseInsensitive(bool caseInsensitive);

    // ---- sort ("A;B", ascending, nulls first); empty keeps the fetched order
    QString indexFieldNames() const;
    void setIndexFieldNames(const QString &names);

    // ---- aggregates over the visible rows (footers)
    QVariant sum(const QString &fieldName) const;   // null when no row has a value
    int count(const QString &fieldName = {}) const; // rows, or non-null values of the field
    QVariant avg(const QString &fieldName) const;
    QVariant min(const QString &fieldName) const;
    QVariant max(const QString &fieldName) const;

    // ---- values of any visible row, for grids
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    bool isNull(int row, int column) const;
    UpdateStatus rowStatus(int row) const;
    // Moves the cursor to a visible row (0-based) with the scroll events.
    void setCurrentRow(int row);

    // ---- data-aware controls: while disabled, no notification is sent;
    // enabling sends one refresh.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Memory held by the rows (for measurements).
    std::size_t memoryBytes() const;

Q_SIGNALS:
    void dataSetChanged();             // opened, closed, refiltered, resorted, refreshed
    void rowAboutToBeInserted(int row); // a row is about to appear at this visible position
    void rowInserted(int row);         // ... and now it is there
    void rowAboutToBeRemoved(int row); // the row at this visible position is about to go away
    void rowRemoved(int row);          // ... and now it is gone
    void rowChanged(int row);          // values of the visible row changed
    void currentChanged(int row);      // the cursor moved (-1: no row)
    void stateChanged(platform::data::DataSetState state);
    void fieldChanged(platform::data::Field *field); // a value of the current row was set

protected:
    explicit DataSet(QObject *parent = nullptr);
    DataSet(DataSetPrivate &d, QObject *parent);

    // Opening: the subclass delivers the column descriptions and the rows.
    virtual void openCursor() = 0;
    virtual void closeCursor() {}
    virtual bool canModify() const { return true; }

    std::unique_ptr<DataSetPrivate> d;

private:
    // Shows the rows of a new filter expression (posting a pending edit
    // first) and goes to the first of them.
    void refilter(const FilterExpression &expression);

    friend class DataSetPrivate;
    friend class Field;
    friend class Provider;
    friend class ClientDataSet;
};

} // namespace platform::data
