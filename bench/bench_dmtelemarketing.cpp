// Opening the data module for a call, as the service window does before it
// shows: the module itself (with the purge of the working list), the new
// order, the item list, the header's option lists, the parameters, the
// customer and its credit. The catalogue is left out (it has a benchmark of
// its own). The customer is the one with the most orders.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 DM_BENCH_LOGIN=VENDEDOR1 bench_dmtelemarketing
// (PGHOST/PGPORT of the cluster; the login is a demo agent that logs in
// without a password.)

#include "connection/TGlobal_Library.h"
#include "BenchDatabase.h"
#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace platform::data;

namespace {

// Sets the parameters by name and opens the dataset again with them. params must be the list of ds
// itself, or the values would not reach the statement being opened. Names are compared without
// regard to case, and a parameter listed twice gets the value in both places. A name that matches
// nothing is passed over silently, so a misspelt one shows up only in the rows returned; a
// parameter not named keeps its earlier value.
void openWith(DataSet *ds, Params &params, const QList<QPair<QString, QVariant>> &values)
{
    ds->close();
    for (const auto &[name, value] : values) {
        for (Param &p : params) {
            if (p.name().compare(name, Qt::CaseInsensitive) == 0)
                p.setValue(value);
        }
    }
    ds->open();
}

} // namespace

// The customer, agent, price table and payment condition are looked up once in initTestCase,
// outside the timing, and the benchmark then opens the module with them.
class bench_DMTelemarketing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip inside initTestCase makes Qt Test skip the benchmark as well, so a machine
        // without the database reports a skip and not a failure.
        const QString error = bench::connectBenchDatabase();
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no benchmark database (%1): %2").arg(bench::benchDatabase(), error)));
        // ORDER BY 5 sorts by the order count, so the busiest customer comes first. Each MAX is
        // taken on its own, so the agent, price table and payment condition may come from
        // different orders of that customer; they are values in use, not a copy of one order.
        QSqlQuery q = DBXConnection().execute(QStringLiteral(
            "SELECT P.CODIGO_CLIENTE, MAX(P.CODIGO_REPRESENTANTE), MAX(P.SEQUENCIAL_TABELA_PRECO),"
            "       MAX(P.SEQUENCIAL_CONDICAO_PAGAMENTO), COUNT(*) FROM ZENTA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = 1"
            " GROUP BY P.CODIGO_CLIENTE ORDER BY 5 DESC LIMIT 1"));
        // A database that connects but has no orders for company 1 fails here instead of being
        // skipped.
        QVERIFY(q.next());
        m_cliente = q.value(0).toDouble();
        m_agente = q.value(1).toDouble();
        m_tabela = q.value(2).toDouble();
        m_condicao = q.value(3).toDouble();
        qInfo("customer %.0f with %d orders", m_cliente, q.value(4).toInt());
    }

    // Ends the module that connectBenchDatabase() started through DBSyncXE.
    void cleanupTestCase() { LibExit(); }

    void openForACall()
    {
        double best = 1e18;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            {
                // Created anew in each run, so no run profits from datasets opened by the one
                // before. The inner braces destroy it before the clock is read, so tearing the
                // module down is part of the measured time.
                TDMTelemarketing dm(nullptr);
                // Must stay the company used in the lookup of initTestCase, or the customer might
                // have no orders under it.
                const double empresa = 1;
                // The state is set before abrePedido, so the order is opened with the module
                // already in "Insert".
                dm.setQuery_State(QStringLiteral("Insert"));
                dm.abrePedido(m_cliente, empresa);
                auto open = [&dm](const QString &name, const QList<QPair<QString, QVariant>> &values) {
                    // The prefix decides where the name is looked up: "Q_UltimoPedido" goes to
                    // dm.query(), "CDS_Cliente" to dm.dataSet(). The test is case-sensitive, and
                    // names such as "cds_parametro" take the second path too.
                    if (name.startsWith(QLatin1String("Q_"))) {
                        Query *q = dm.query(name);
                        openWith(q, q->params(), values);
                    } else {
                        ClientDataSet *c = dm.dataSet(name);
                        openWith(c, c->params(), values);
                    }
                };
                // These two lists serve several of the opens below. They are built inside the
                // timed block, but their cost is tiny beside the statements.
                const QList<QPair<QString, QVariant>> empresaP = {{QStringLiteral("CODIGO_EMPRESA"), empresa}};
                const QList<QPair<QString, QVariant>> clienteEmpresa = {{QStringLiteral("CODIGO_CLIENTE"), m_cliente},
                                                                        {QStringLiteral("CODIGO_EMPRESA"), empresa}};
                open(QStringLiteral("Q_ParametrosVendas"), empresaP);
                open(QStringLiteral("Q_ParametroVenda"), empresaP);
                open(QStringLiteral("cds_parametro"), empresaP);
                open(QStringLiteral("Q_ParametrosCallCenter"), empresaP);
                open(QStringLiteral("Q_ParametroCallcenter"), empresaP);
                open(QStringLiteral("Q_Parametros"), empresaP);
                open(QStringLiteral("CDS_Cliente"), clienteEmpresa);
                open(QStringLiteral("Q_UltimoPedido"), clienteEmpresa);
                open(QStringLiteral("Q_TabelaCliente"), {{QStringLiteral("CODIGO_CLIENTE"), m_cliente}});
                // This call and the next go through methods of the module instead of the lambda,
                // so whatever those methods do besides opening data is timed as well.
                dm.buscaCategoriasPedido(m_cliente, m_agente, empresa);
                dm.ConsultaTabelaPreco(m_cliente, m_agente, 1, empresa, m_tabela);
                // The parameter names are in lower case here and in upper case elsewhere;
                // openWith() accepts both.
                open(QStringLiteral("CDS_CondicaoPagamento"),
                     {{QStringLiteral("codigo_cliente"), m_cliente}, {QStringLiteral("codigo_empresa"), empresa},
                      {QStringLiteral("numero_tabela"), QStringLiteral("100")}});
                // Uses the payment condition found in initTestCase, as CDS_AcordoComercial does
                // further down, so both are opened for a condition that occurs in the customer's
                // orders.
                open(QStringLiteral("CDS_Cobranca"),
                     {{QStringLiteral("codigo_cliente"), m_cliente}, {QStringLiteral("codigo_representante"), m_agente},
                      {QStringLiteral("ID_ESPECIE_COBRANCA"), 0},
                      {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), m_condicao}});
                open(QStringLiteral("CDS_Agente"), {{QStringLiteral("CODIGO_CLIENTE"), m_cliente}});
                open(QStringLiteral("CDS_ClientePedido"), {{QStringLiteral("ATENDIMENTO"), QStringLiteral("S")},
                                                           {QStringLiteral("PEDIDO"), QStringLiteral("N")},
                                                           {QStringLiteral("CODIGO_CLIENTE"), m_cliente}});
                open(QStringLiteral("CDS_LocalEntrega"), {{QStringLiteral("CODIGO_CLIENTE"), m_cliente}});
                open(QStringLiteral("CDS_ModalidadePadrao"), clienteEmpresa);
                open(QStringLiteral("CDS_Campanha"), {{QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), m_agente},
                                                      {QStringLiteral("NUMERO_TABELA"), 100},
                                                      {QStringLiteral("CODIGO_EMPRESA"), empresa}});
                open(QStringLiteral("CDS_AcordoComercial"),
                     {{QStringLiteral("codigo_empresa"), empresa}, {QStringLiteral("codigo_cliente"), m_cliente},
                      {QStringLiteral("codigo_representante"), m_agente}, {QStringLiteral("seq_especie_cobranca"), 1},
                      {QStringLiteral("seq_condicao_pagamento"), m_condicao}, {QStringLiteral("id_secao_comercial"), 0}});
                // One list for both credit datasets, so that they are opened for the same
                // customer, company and order number, here 0.
                const QList<QPair<QString, QVariant>> credito = {{QStringLiteral("CODIGO_CLIENTE"), m_cliente},
                                                                 {QStringLiteral("CODIGO_EMPRESA"), empresa},
                                                                 {QStringLiteral("SEQUENCIAL_PEDIDO"), 0}};
                open(QStringLiteral("CDS_Credito_Cliente"), credito);
                open(QStringLiteral("CDS_Credito_Rede"), credito);
                open(QStringLiteral("Q_LimiteCliente"), {{QStringLiteral("TOLERANCIA"), 0},
                                                         {QStringLiteral("SEQUENCIAL_PEDIDO"), 0},
                                                         {QStringLiteral("CLIENTE"), m_cliente}});
                // The last open of the run; the module is destroyed right after it.
                open(QStringLiteral("CDS_TempItemPedido"), {{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), m_tabela}});
            }
            // Nanoseconds divided by 1e6 give milliseconds with their fraction, which the whole
            // numbers of elapsed() would lose.
            const double ms = t.nsecsElapsed() / 1e6;
            qInfo("run %d: %.1f ms", run + 1, ms);
            best = std::min(best, ms);
        }
        qInfo("opening the module for a call: best %.1f ms (target 300 ms)", best);
        // Judges only the best of the five runs: 290 ms once and 400 ms in the other four still
        // passes. The first run, with cold caches, therefore does not decide the result.
        QVERIFY(best <= 300);
    }

private:
    // Codes are kept as double, the type in which they are read from the query and passed to the
    // module's methods. The zeros are replaced in initTestCase before the benchmark runs.
    double m_cliente = 0;
    double m_agente = 0;
    double m_tabela = 0;
    double m_condicao = 0;
};

QTEST_MAIN(bench_DMTelemarketing)
#include "bench_dmtelemarketing.moc"
