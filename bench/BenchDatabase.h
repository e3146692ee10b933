#pragma once

// The connection of the benchmarks that run on the demo at scale 40: the
// module connected through the host boundary to DM_BENCH_DB (erp_bench40)
// on PGHOST/PGPORT as the demo agent DM_BENCH_LOGIN (VENDEDOR1, a login
// without a password). Returns the module's error text, empty when it
// connected (a benchmark skips itself otherwise). Also the customer the
// service benchmarks serve.

#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"
#include "platform/data/Connection.h"

#include <QSqlQuery>
#include <QString>

namespace bench {

inline QString env(const char *name, const QString &fallback = {})
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

inline QString benchDatabase() { return env("DM_BENCH_DB", QStringLiteral("erp_bench40")); }

// The server text of the benchmark database: the cluster's own address, or
// 127.0.0.1 at another port (a relay in front of it).
inline QString benchServer(quint16 port = 0)
{
    if (port)
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2").arg(port).arg(benchDatabase());
    return QStringLiteral("host=%1 port=%2 dbname=%3")
        .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")), benchDatabase());
}

inline QString connectBenchDatabase(const QString &server = benchServer(), const QString &login = {})
{
    const QByteArray parameters = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nDEFAULT COMPANY=1\r\n")
                                      .arg(server, login.isEmpty() ? env("DM_BENCH_LOGIN", QStringLiteral("VENDEDOR1")) : login)
                                      .toUtf8();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    return QString::fromUtf8(TelemarketingLastError());
}

// The customer with the most orders among those of an active agent, with
// that agent and its count of orders (zero when there is none).
struct ClienteComPedidos
{
    double cliente = 0;
    double agente = 0;
    int pedidos = 0;
};

inline ClienteComPedidos clienteComMaisPedidos()
{
    QSqlQuery q = DBXConnection().execute(QStringLiteral(
        "SELECT P.CODIGO_CLIENTE, MAX(CR.CODIGO_REPRESENTANTE), COUNT(*) FROM ZENTA_VEN.PEDIDO P"
        "  JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
        "  JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"
        "  JOIN ZENTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE AND E.ATIVA = 1"
        " WHERE P.CODIGO_EMPRESA = 1 GROUP BY P.CODIGO_CLIENTE ORDER BY 3 DESC LIMIT 1"));
    if (!q.next())
        return {};
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt()};
}

} // namespace bench
