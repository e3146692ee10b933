#pragma once

// The connection of the benchmarks that run on the demo at scale 40: the
// module connected through the host boundary to DM_BENCH_DB (erp_bench40)
// on PGHOST/PGPORT as the demo agent DM_BENCH_LOGIN (VENDEDOR1, a login
// without a password). Returns the module's error text, empty when it
// connected (a benchmark skips itself otherwise).

#include "host/TelemarketingExports.h"

#include <QString>

namespace bench {

inline QString env(const char *name, const QString &fallback = {})
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

inline QString benchDatabase() { return env("DM_BENCH_DB", QStringLiteral("erp_bench40")); }

inline QString connectBenchDatabase()
{
    const QString server = QStringLiteral("host=%1 port=%2 dbname=%3")
                               .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")),
                                    benchDatabase());
    const QByteArray parameters = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nDEFAULT COMPANY=1\r\n")
                                      .arg(server, env("DM_BENCH_LOGIN", QStringLiteral("VENDEDOR1")))
                                      .toUtf8();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    return QString::fromUtf8(TelemarketingLastError());
}

} // namespace bench
