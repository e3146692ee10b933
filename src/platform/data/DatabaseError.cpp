/*
 * Passes the message to std::runtime_error as UTF-8, so what() carries the same text as message().
 */
#include "platform/data/DatabaseError.h"

namespace platform::data {

DatabaseError::DatabaseError(const QString &message, const QString &statement,
                             const QString &nativeCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_statement(statement)
    , m_nativeCode(nativeCode)
{
}

} // namespace platform::data
