#pragma once

#include <QString>

namespace platform::data {

class Connection;

// A write spanning several statements. On a connection outside a
// transaction the guard starts a read-committed one; inside a transaction
// it sets a savepoint instead. commit() commits (or releases the savepoint);
// a guard that goes away without commit() rolls back (to its savepoint), so
// a failed step never leaves half of its writes behind. The connection is
// reopened first when it was lost and no transaction is pending.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // True when the guard started the transaction; false when it nests in
    // one (a savepoint) that its owner commits.
    bool owns() const { return m_owns; }

private:
    Connection &m_connection;
    QString m_savepoint;
    bool m_owns = false;
    bool m_done = false;
};

} // namespace platform::data
