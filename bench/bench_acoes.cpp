// What each action of a call costs, in time and in statements sent to the
// database (each one a round trip): the service window opened for the call,
// every item added to a long order (through the item dialog, as a double
// click on the catalogue asks for it), and the order finalised, the
// occurrence dialog answered at once with "Venda Realizada". Every add is
// kept; the adds at items 10, 50 and 200 are reported with the worst add.
// The same actions run once on the cluster's socket and once through a
// relay on loopback that holds every chunk 5 ms each way (BENCH_RELAY_MS),
// as a database 5 ms away would. Nothing fails on a figure: it reports.
//
// The customer is the one with the most orders among those of an active
// agent; its credit block is switched off in the benchmark database; the
// orders stay there, closed, with their calls.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 QT_QPA_PLATFORM=offscreen bench_acoes
// (PGHOST/PGPORT of the cluster, PGHOST its socket folder; the login
// DM_BENCH_LOGIN, VENDEDOR1 unless given, enters without a password.)

#include "BenchCall.h"
#include "LoopbackRelay.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace platform::data;
using bench::valor;

namespace {

quint64 sentencas() { return DBXConnection().statementsSent(); }

QString cargaDoServidor()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// What one action cost.
struct Medida
{
    double ms = 0;
    quint64 sentencas = 0;
};

// BENCH_STATEMENTS=1 lists the statements of every action measured (their
// first line; savepoints and the transaction's own statements are counted
// but not listed).
bool listaSentencas() { return qEnvironmentVariableIntValue("BENCH_STATEMENTS") == 1; }

template<typename F>
Medida mede(F &&acao)
{
    if (listaSentencas()) {
        Connection::setBeforeStatement([](const Connection &, const QString &sql) {
            qInfo("    > %s", qPrintable(sql.simplified().left(220)));
        });
    }
    const quint64 antes = sentencas();
    QElapsedTimer t;
    t.start();
    acao();
    const Medida m{t.nsecsElapsed() / 1e6, sentencas() - antes};
    if (listaSentencas()) {
        Connection::setBeforeStatement({});
        qInfo("    = %llu statements", m.sentencas);
    }
    return m;
}

} // namespace

class bench_Acoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString naoRoda = bench::conectaComCliente(m_c, m_mensagens);
        if (!naoRoda.isEmpty())
            QSKIP(qPrintable(naoRoda));
        qInfo("customer %.0f of agent %.0f with %d orders; load average %s", m_c.cliente, m_c.agente, m_c.pedidos,
              qPrintable(cargaDoServidor()));
    }

    void cleanupTestCase() { bench::encerraBenchmark(); }

    void aCall_data()
    {
        QTest::addColumn<int>("atrasoMs");
        QTest::addColumn<int>("itens");
        const int atraso = bench::env("BENCH_RELAY_MS", QStringLiteral("5")).toInt();
        QTest::newRow("direct, 200 items") << 0 << 200;
        QTest::newRow("direct, 50 items") << 0 << 50;
        QTest::addRow("relay %d ms each way, 50 items", atraso) << atraso << 50;
    }

    // From the service window to the order finalised, on one connection.
    void aCall()
    {
        QFETCH(int, atrasoMs);
        QFETCH(int, itens);
        std::unique_ptr<bench::LoopbackRelay> relay;
        if (atrasoMs > 0) {
            relay = std::make_unique<bench::LoopbackRelay>(bench::LoopbackRelay::clusterSocket(), atrasoMs);
            QVERIFY(relay->port() > 0);
        }
        const QString erro = bench::connectBenchDatabase(bench::benchServer(relay ? relay->port() : 0));
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const double ida = mede([] { valor(QStringLiteral("SELECT 1 FROM DUAL")); }).ms;

        TF_Telemarketing workbench;
        workbench.codigo_cliente = m_c.cliente;
        workbench.codigoRepresentante = m_c.agente;
        workbench.id_atendimento_callcenter = bench::novoAtendimento(m_c.cliente, m_c.agente);
        workbench.inicio_atendimento = QDateTime::currentDateTime();
        std::unique_ptr<TF_TelemarketingAtendimento> janela;
        const Medida abertura = mede([&] {
            janela = std::make_unique<TF_TelemarketingAtendimento>(workbench);
            janela->setQueryState(QStringLiteral("Insert"), 0);
            janela->show();
            QCoreApplication::processEvents();
        });

        const QList<Medida> adicoes = montaPedido(*janela, itens);
        if (QTest::currentTestFailed())
            return;

        bench::respondeVendaRealizada();
        bool encerrado = false;
        m_mensagens.clear();
        const Medida finalizacao = mede([&] { encerrado = janela->encerraAtendimento(*janela); });
        platform::ui::setModalObserver({});
        QCOMPARE(m_mensagens.join(u'\n'), QString());
        QVERIFY(encerrado);
        janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        janela->close();
        janela.reset();

        qInfo("%s (a bare round trip %.2f ms; load average %s):", QTest::currentDataTag(), ida,
              qPrintable(cargaDoServidor()));
        qInfo("  service window opened: %.0f ms, %llu statements", abertura.ms, abertura.sentencas);
        auto maior = std::max_element(adicoes.begin(), adicoes.end(), [](const Medida &a, const Medida &b) { return a.ms < b.ms; });
        for (int n : {10, 50, 200}) {
            if (n <= adicoes.size()) {
                // the add itself and the median of the ten adds up to it
                QList<double> ultimas;
                for (int i = std::max(0, n - 10); i < n; ++i)
                    ultimas << adicoes.at(i).ms;
                std::sort(ultimas.begin(), ultimas.end());
                qInfo("  item %3d added: %.0f ms (median of items %d-%d: %.0f ms), %llu statements", n,
                      adicoes.at(n - 1).ms, std::max(1, n - 9), n, ultimas.at(ultimas.size() / 2),
                      adicoes.at(n - 1).sentencas);
            }
        }
        qInfo("  worst add: item %d, %.0f ms", int(maior - adicoes.begin()) + 1, maior->ms);
        QStringList todas;
        for (const Medida &m : adicoes)
            todas << QString::number(m.ms, 'f', 0);
        qInfo("  every add (ms): %s", qPrintable(todas.join(u' ')));
        qInfo("  order of %d items finalised: %.0f ms, %llu statements", itens, finalizacao.ms, finalizacao.sentencas);
    }

private:
    // Products in stock, one unit each, confirmed in the item dialog; a
    // product refused (price, stock) is passed over and not counted.
    QList<Medida> montaPedido(TF_TelemarketingAtendimento &janela, int itens)
    {
        QList<Medida> adicoes;
        ClientDataSet *catalogo = janela.catalogo()->dataSet();
        catalogo->setFiltered(false);
        QList<double> produtos;
        for (catalogo->first(); !catalogo->eof(); catalogo->next()) {
            if (catalogo->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asFloat() > 0)
                produtos << catalogo->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
        }
        for (double produto : produtos) {
            if (adicoes.size() == itens)
                break;
            catalogo->setFiltered(false);
            if (!catalogo->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto))
                continue;
            bench::confirmaUmaUnidade(catalogo);
            ClientDataSet *item = janela.DMTelemarketing()->CDS_Item();
            const int antes = item->active() ? item->recordCount() : 0;
            const Medida m = mede([&] { janela.itens()->incluiDoCatalogo(CatalogoProdutos::Origem::DuploClique); });
            platform::ui::setModalObserver({});
            m_mensagens.clear();
            if (item->recordCount() > antes)
                adicoes << m;
        }
        if (adicoes.size() < itens)
            QTest::qFail(qPrintable(QStringLiteral("only %1 of %2 items could be added").arg(adicoes.size()).arg(itens)),
                         __FILE__, __LINE__);
        return adicoes;
    }

    bench::ClienteComPedidos m_c;
    QStringList m_mensagens;
};

QTEST_MAIN(bench_Acoes)
#include "bench_acoes.moc"
