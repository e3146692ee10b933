#pragma once

// The connection of the benchmarks that run on the demo at scale 40: the
// module connected through the host boundary to DM_BENCH_DB (erp_bench40)
// on PGHOST/PGPORT as the demo agent DM_BENCH_LOGIN (VENDEDOR1, a login
// without a password). Returns the module's error text, empty when it
// connected (a benchmark skips itself otherwise). Also the customer the
// service benchmarks serve.

#include "connection/RolePassword.h"
#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "host/TelemarketingExports.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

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

// The baseline of a benchmark: a second connection of the module's login in
// the same process, opened as the module opens its own (role, company, the
// same type mapping), on which the module's own statement, with the binds
// its dataset used, is run and every value of every row fetched, with no
// dataset. What the module adds on top of that is the module's cost.
class BareConnection
{
public:
    BareConnection()
        : m_connection(std::make_unique<platform::data::Connection>(QStringLiteral("bench bare statement")))
    {
        const platform::data::Connection &modulo = DBXConnection();
        m_connection->setDatabaseName(modulo.databaseName());
        m_connection->setUserName(modulo.userName());
        m_connection->typeMapping().setRules(TGlobal_Library::columnMapRules());
        const QVariant empresa = RetornaEmpresa();
        m_connection->setAfterConnect([empresa](platform::data::Connection &c) {
            QByteArray password = RolePassword::read();
            c.enableRole(QStringLiteral("ZENTA_USER"), password);
            c.execute(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
            c.execute(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"),
                      {platform::data::Bind{QStringLiteral("empresa"), empresa}});
        });
        m_connection->open();
    }

    // Rows of the statement, every value read.
    int fetch(const QString &sql, const platform::data::Binds &binds) const
    {
        QSqlQuery q = m_connection->execute(sql, binds);
        const int colunas = q.record().count();
        int linhas = 0;
        while (q.next()) {
            for (int c = 0; c < colunas; ++c)
                q.value(c);
            ++linhas;
        }
        return linhas;
    }

    static platform::data::Binds bindsOf(const platform::data::Params &params)
    {
        platform::data::Binds binds;
        for (const platform::data::Param &p : params)
            binds << platform::data::Bind{p.name(), p.value()};
        return binds;
    }

private:
    std::unique_ptr<platform::data::Connection> m_connection;
};

// The best of some runs, in milliseconds.
inline double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace bench
