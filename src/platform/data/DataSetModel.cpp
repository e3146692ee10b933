/*
 * Presents a dataset to Qt views as a table and carries cell edits and row moves back to it.
 * Signals of the data source drive the model: row and column counts and the current row are cached
 * here, so they change in step with Qt's begin and end notifications, while cell contents are read
 * from the dataset on demand. Edits go through the data source, which may refuse them. A bound
 * selection follows the cursor and moves it, with a flag that stops one direction from triggering
 * the other.
 */
#include "platform/data/DataSetModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"

#include <QItemSelectionModel>

namespace platform::data {

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    connect(source, &DataSource::dataSetReplaced, this, &DataSetModel::reset);
    connect(source, &DataSource::dataSetChanged, this, &DataSetModel::reset);
    // Qt must hear of an insertion before the row exists, and the cached count may only grow
    // between begin and end; hence the pair of signals, with the increment just before
    // endInsertRows.
    connect(source, &DataSource::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(source, &DataSource::rowInserted, this, [this](int) {
        ++m_rows;
        endInsertRows();
    });
    connect(source, &DataSource::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(source, &DataSource::rowRemoved, this, [this](int) {
        --m_rows;
        // Keeps the cached cursor inside the shrunken range: with 5 rows and current 4, removing
        // one leaves 4 rows and current 3; removing the only row leaves -1.
        if (m_current >= m_rows)
            m_current = m_rows - 1;
        endRemoveRows();
    });
    connect(source, &DataSource::rowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows && m_columns > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    connect(source, &DataSource::currentChanged, this, &DataSetModel::onCurrentChanged);
    connect(source, &DataSource::stateChanged, this, &DataSetModel::onStateChanged);
    reset();
}

DataSet *DataSetModel::dataSet() const
{
    // Null when the source is destroyed, disabled or has no dataset, so callers treat these cases
    // alike and must check the result.
    return m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
}

void DataSetModel::reset()
{
    beginResetModel();
    DataSet *ds = dataSet();
    const bool open = ds && ds->active();
    m_rows = open ? ds->recordCount() : 0;
    // Columns are counted even while the dataset is closed, so headers can remain over zero rows.
    m_columns = ds ? ds->fieldCount() : 0;
    m_current = open ? ds->currentRow() : -1;
    endResetModel();
    // Sent after the reset has ended, so that receivers can already build indexes from the new
    // counts.
    Q_EMIT currentRowChanged(m_current);
}

Field *DataSetModel::fieldAt(int column) const
{
    DataSet *ds = dataSet();
    return ds ? ds->field(column) : nullptr;
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    DataSet *ds = dataSet();
    Field *f = ds ? ds->findField(fieldName) : nullptr;
    return f ? f->index() : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    DataSet *ds = dataSet();
    if (!ds || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ds->displayText(index.row(), index.column());
    case Qt::EditRole: {
        const QVariant v = ds->value(index.row(), index.column());
        // A null value can still carry a type, so it is replaced by an invalid QVariant and
        // editors see no value at all.
        return v.isNull() ? QVariant() : v;
    }
    case Qt::TextAlignmentRole:
        if (Field *f = ds->field(index.column()))
            return QVariant::fromValue(f->alignment());
        return {};
    case RowStateRole:
        // Only the cursor's row can be in edit (1) or insert (2); the other rows report 0.
        if (index.row() == ds->currentRow()) {
            switch (ds->state()) {
            case DataSetState::Edit: return 1;
            case DataSetState::Insert: return 2;
            default: return 0;
            }
        }
        return 0;
    case IsCurrentRowRole:
        return index.row() == ds->currentRow();
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    DataSet *ds = dataSet();
    if (!ds)
        return {};
    if (orientation == Qt::Vertical) {
        if (role == RowStateRole && section == ds->currentRow())
            return ds->state() == DataSetState::Edit ? 1 : ds->state() == DataSetState::Insert ? 2 : 0;
        if (role == IsCurrentRowRole)
            return section == ds->currentRow();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Field *f = ds->field(section);
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole: return f->displayLabel();
    case FieldNameRole: return f->fieldName();
    case FieldTypeRole: return int(f->dataType());
    case DisplayFormatRole: return f->displayFormat();
    case Qt::TextAlignmentRole: return QVariant::fromValue(f->alignment());
    default: return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    DataSet *ds = dataSet();
    Field *f = ds ? ds->field(index.column()) : nullptr;
    if (f && !ds->readOnly() && !f->readOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    DataSet *ds = dataSet();
    if (!ds || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // Moving the cursor runs the dataset's scroll events and may be refused without an
        // exception, so the position is compared again afterwards; otherwise the value could land
        // in a different row.
        if (ds->currentRow() != index.row())
            ds->setCurrentRow(index.row());
        if (ds->currentRow() != index.row())
            return false;
        if (!m_source->edit())
            return false;
        ds->field(index.column())->setValue(value);
        return true;
    } catch (const DatabaseError &e) {
        Q_EMIT errorOccurred(e.message());
    } catch (const Abort &) {
    }
    return false;
}

void DataSetModel::onCurrentChanged(int row)
{
    // Both rows need repainting: a move from 2 to 5 refreshes row 2, which loses the current mark,
    // and row 5, which gains it. The range checks skip -1 and rows already gone.
    const int old = m_current;
    m_current = row;
    if (m_columns > 0) {
        if (old >= 0 && old < m_rows)
            Q_EMIT dataChanged(index(old, 0), index(old, m_columns - 1), {IsCurrentRowRole, RowStateRole});
        if (row >= 0 && row < m_rows)
            Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1), {IsCurrentRowRole, RowStateRole});
    }
    Q_EMIT currentRowChanged(row);
}

void DataSetModel::onStateChanged()
{
    if (m_current >= 0 && m_current < m_rows && m_columns > 0) {
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, m_columns - 1), {RowStateRole});
        Q_EMIT headerDataChanged(Qt::Vertical, m_current, m_current);
    }
}

void DataSetModel::bindSelection(QItemSelectionModel *selection)
{
    // Selects the dataset's row in the view. The flag is raised around setCurrentIndex because
    // that call emits currentRowChanged synchronously, which would otherwise come back as a
    // request to move the cursor.
    auto toView = [this, selection](int row) {
        if (m_syncing || row < 0 || row >= m_rows)
            return;
        m_syncing = true;
        // Keeps the user's column; with no current index the column is -1 and becomes 0.
        const int column = qMax(0, selection->currentIndex().column());
        selection->setCurrentIndex(index(row, column),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    };
    connect(this, &DataSetModel::currentRowChanged, selection, toView);
    // A model reset clears the current index of the selection, so the row is selected again from
    // the cached cursor.
    connect(this, &QAbstractItemModel::modelReset, selection, [this, toView] { toView(m_current); });
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this, toView](const QModelIndex &current) {
                DataSet *ds = dataSet();
                // Moves made by toView, and rows where the cursor already stands, need no action.
                if (m_syncing || !ds || !current.isValid() || current.row() == ds->currentRow())
                    return;
                try {
                    ds->setCurrentRow(current.row());
                } catch (const DatabaseError &e) {
                    Q_EMIT errorOccurred(e.message());
                } catch (const Abort &) {
                }
                // Reached after a refusal, with or without an exception: if the user picks row 7
                // and the cursor stays on 3, the selection goes back to 3.
                if (ds->currentRow() != current.row())
                    toView(ds->currentRow()); // the dataset stayed where it was
            });
    // Brings the view to the present row at once, since no signal may follow the binding.
    toView(m_current);
}

} // namespace platform::data
