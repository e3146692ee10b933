#pragma once

#include "platform/data/DataSet.h"

#include <QObject>
#include <QPointer>

namespace platform::data {

// Connects data-aware controls and grids to a dataset: relays its change
// notifications, and lets a control put the dataset into edit state when the
// user starts changing a value.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(DataSet *dataSet = nullptr, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

    // A disabled source shows its controls empty.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // With autoEdit, edit() puts a browsing dataset into edit state.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    DataSetState state() const;
    // For a control about to change a value: true when the dataset is (now)
    // in edit or insert state.
    bool edit();

Q_SIGNALS:
    void dataSetReplaced();
    void dataSetChanged();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(platform::data::DataSetState state);
    void fieldChanged(platform::data::Field *field);

private:
    QPointer<DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

} // namespace platform::data
