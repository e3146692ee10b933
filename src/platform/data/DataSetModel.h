#pragma once

#include "platform/data/ModelRoles.h"

#include <QAbstractTableModel>
#include <QPointer>

class QItemSelectionModel;

namespace platform::data {

class DataSet;
class DataSource;
class Field;

// The visible rows of a dataset as a Qt table model: one column per field,
// rows in the dataset's (filtered) order. Follows openings, filters,
// inserted and removed rows, edits and the row state; see ModelRoles.h.
// Editing a cell moves the cursor to its row, puts the dataset into edit and
// sets the field (the row is posted when the cursor leaves it).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSource *source, QObject *parent = nullptr);

    DataSource *dataSource() const { return m_source; }
    DataSet *dataSet() const;
    Field *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const; // -1 when absent

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Keeps a view's current row and the dataset's cursor together, both ways.
    void bindSelection(QItemSelectionModel *selection);

Q_SIGNALS:
    // An edit or a move the dataset refused (a validation, a database error).
    void errorOccurred(const QString &message);
    void currentRowChanged(int row);

private:
    void reset();
    void onCurrentChanged(int row);
    void onStateChanged();

    QPointer<DataSource> m_source;
    int m_rows = 0;
    int m_columns = 0;
    int m_current = -1;
    bool m_syncing = false;
};

} // namespace platform::data
