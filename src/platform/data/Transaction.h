#pragma once

namespace platform::data {

class Connection;

// A write spanning several statements: starts a read-committed transaction on
// the connection and rolls it back when the guard goes away without commit().
// On a connection already inside a transaction the guard joins it and leaves
// commit and rollback to its owner.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool owns() const { return m_owns; }

private:
    Connection &m_connection;
    bool m_owns = false;
    bool m_done = false;
};

} // namespace platform::data
