#pragma once

#include <QString>
#include <stdexcept>

namespace platform::data {

// A failed database operation. Carries the database's own text (what the
// operator reads) and where it came from (the statement, for the log and the
// developer). Statements that carry secrets are never stored here.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, const QString &statement = {},
                           const QString &nativeCode = {});

    const QString &message() const { return m_message; }
    const QString &statement() const { return m_statement; }
    const QString &nativeCode() const { return m_nativeCode; }

private:
    QString m_message;
    QString m_statement;
    QString m_nativeCode;
};

} // namespace platform::data
