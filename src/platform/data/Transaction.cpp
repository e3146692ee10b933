#include "platform/data/Transaction.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform::data {

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    if (m_connection.inTransaction())
        return;
    m_connection.startTransaction();
    m_owns = true;
    QSqlQuery q(m_connection.database());
    const QString sql = QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    if (!q.exec(sql)) {
        const QSqlError error = q.lastError();
        m_connection.rollback();
        m_owns = false;
        throw DatabaseError(error.databaseText().trimmed(), sql, error.nativeErrorCode());
    }
}

Transaction::~Transaction()
{
    if (m_owns && !m_done && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (...) {
            // the connection is gone; nothing left to undo
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owns)
        m_connection.commit();
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owns)
        m_connection.rollback();
}

} // namespace platform::data
