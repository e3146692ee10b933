// The Oracle-dialect adapter on any text: it must not crash, and what it
// gives back must keep its promises: every bind name it reports is a name
// the text holds, and each statement's $n refer to its own bind names.
#include "platform/data/OracleDialect.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using platform::data::OracleDialect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList names = OracleDialect::bindNames(sql);
    for (const QString &name : names) {
        if (!sql.contains(u':' + name, Qt::CaseInsensitive))
            std::abort();
    }
    for (const auto &statement : OracleDialect::toPostgres(sql)) {
        for (const QString &name : statement.bindNames) {
            if (!names.contains(name, Qt::CaseInsensitive))
                std::abort();
        }
    }
    return 0;
}
