/*
 * Forwards a dataset's signals to whoever listens to this source, so controls can stay connected
 * here while the dataset behind them is exchanged. Each forwarded signal checks the enabled flag
 * at the moment it fires. Replacing, destroying or switching the dataset on or off is announced
 * with dataSetReplaced(), which tells listeners to read everything again.
 */
#include "platform/data/DataSource.h"

namespace platform::data {

DataSource::DataSource(DataSet *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Without dropping the old links first, the previous dataset would keep sending its signals
    // through this source.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        auto relay = [this](auto signal, auto mine) {
            m_connections << connect(m_dataSet.data(), signal, this, [this, mine](auto... args) {
                if (m_enabled)
                    Q_EMIT(this->*mine)(args...);
            });
        };
        relay(&DataSet::dataSetChanged, &DataSource::dataSetChanged);
        relay(&DataSet::rowAboutToBeInserted, &DataSource::rowAboutToBeInserted);
        relay(&DataSet::rowInserted, &DataSource::rowInserted);
        relay(&DataSet::rowAboutToBeRemoved, &DataSource::rowAboutToBeRemoved);
        relay(&DataSet::rowRemoved, &DataSource::rowRemoved);
        relay(&DataSet::rowChanged, &DataSource::rowChanged);
        relay(&DataSet::currentChanged, &DataSource::currentChanged);
        relay(&DataSet::stateChanged, &DataSource::stateChanged);
        relay(&DataSet::fieldChanged, &DataSource::fieldChanged);
        m_connections << connect(dataSet, &QObject::destroyed, this, [this] {
            // The QPointer is already null when destroyed() arrives, so listeners that react to
            // the signal see no dataset.
            m_connections.clear();
            Q_EMIT dataSetReplaced();
        });
    }
    Q_EMIT dataSetReplaced();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT dataSetReplaced();
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

bool DataSource::edit()
{
    if (!m_dataSet || !m_enabled || !m_dataSet->active())
        return false;
    const DataSetState s = m_dataSet->state();
    // An edit already under way counts as success even when autoEdit is off.
    if (s == DataSetState::Edit || s == DataSetState::Insert)
        return true;
    if (!m_autoEdit || m_dataSet->readOnly())
        return false;
    m_dataSet->edit();
    // The state is read again, so a call that left the dataset browsing reports false.
    return m_dataSet->state() == DataSetState::Edit || m_dataSet->state() == DataSetState::Insert;
}

} // namespace platform::data
