/*
 * Ties a transaction or nested savepoint to an object's lifetime: the constructor picks which, and
 * the first commit() or rollback() settles it, making later calls and the destructor no-ops.
 */
#include "platform/data/Transaction.h"

#include "platform/data/Connection.h"

namespace platform::data {

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    if (m_connection.inTransaction() && !m_connection.isLost()) {
        m_savepoint = m_connection.nextSavepointName();
        try {
            m_connection.savepoint(m_savepoint);
        } catch (...) {
            // The destructor does not run when the constructor throws, so savepointDone() is
            // called here.
            m_connection.savepointDone();
            throw;
        }
        return;
    }
    // Nothing is pending on a lost connection: open it again.
    m_connection.reconnectIfLost();
    m_connection.startReadCommittedTransaction();
    m_owns = true;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // An exception leaving a destructor would terminate the program.
    try {
        rollback();
    } catch (...) {
        // the connection is gone; nothing left to undo
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    // Set first, so a commit that throws is not followed by the destructor's rollback.
    m_done = true;
    if (m_owns) {
        m_connection.commit();
    } else {
        m_connection.savepointDone();
        if (m_connection.inTransaction())
            m_connection.releaseSavepoint(m_savepoint);
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owns) {
        if (m_connection.inTransaction())
            m_connection.rollback();
    } else {
        m_connection.savepointDone();
        // A savepoint ends with its enclosing transaction, leaving nothing to return to.
        if (m_connection.inTransaction())
            m_connection.rollbackToSavepoint(m_savepoint);
    }
}

} // namespace platform::data
