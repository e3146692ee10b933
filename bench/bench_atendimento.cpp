// From "Iniciar" to the service window shown: the window created for the
// call, its data module, the customer's profile and credit figures, the
// order header and the catalogue of the price table, as an operator meets
// them. The customer is the one with the most orders among those of an
// active agent.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 DM_BENCH_LOGIN=VENDEDOR1 QT_QPA_PLATFORM=offscreen bench_atendimento
// (PGHOST/PGPORT of the cluster; the login is a demo agent that logs in
// without a password.)

#include "connection/TGlobal_Library.h"
#include "BenchDatabase.h"
#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "order/DMTelemarketingStatements.h"
#include "platform/data/Query.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GridView.h"
#include "connection/U_ZENTA7.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

class bench_Atendimento : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // the filter boxes saved by an earlier run would open the window filtered
        QVERIFY(m_pastaTemporaria.isValid());
        qputenv("TMPDIR", m_pastaTemporaria.path().toLocal8Bit());
        const QString error = bench::connectBenchDatabase();
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no benchmark database (%1): %2").arg(bench::benchDatabase(), error)));
        const bench::ClienteComPedidos c = bench::clienteComMaisPedidos();
        QVERIFY(c.pedidos > 0);
        m_cliente = c.cliente;
        m_agente = c.agente;
        qInfo("customer %.0f of agent %.0f with %d orders", m_cliente, m_agente, c.pedidos);
    }

    void cleanupTestCase() { LibExit(); }

    void windowShownWithHeaderCreditAndCatalogue()
    {
        TF_Telemarketing workbench;
        preparaChamada(workbench);
        QList<double> tempos;
        int produtos = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            const auto janela = abreAtendimento(workbench);
            tempos << t.nsecsElapsed() / 1e6;
            produtos = janela->catalogo()->dataSet()->active() ? janela->catalogo()->dataSet()->recordCount() : -1;
            janela->close();
        }
        QVERIFY(produtos > 0);
        qInfo("catalogue of %d rows; first %.0f ms, best %.0f ms, runs %s", produtos, tempos.first(),
              *std::min_element(tempos.begin(), tempos.end()),
              qPrintable([&] {
                  QStringList l;
                  for (double v : tempos)
                      l << QString::number(v, 'f', 0);
                  return l.join(QLatin1Char(' '));
              }()));
    }

    // The catalogue of the call: its load against the bare statement through
    // the driver (every row fetched, no dataset), and the filters and the
    // search on the loaded rows, each with its repaint.
    void catalogueLoadAndFilters()
    {
        TF_Telemarketing workbench;
        preparaChamada(workbench);
        const auto atendimento = abreAtendimento(workbench);
        TF_TelemarketingAtendimento &janela = *atendimento;
        CatalogoProdutos *catalogo = janela.catalogo();
        platform::data::ClientDataSet *ds = catalogo->dataSet();

        auto melhor = [](int vezes, const std::function<void()> &trabalho) {
            double best = 1e18;
            for (int i = 0; i < vezes; ++i) {
                QElapsedTimer t;
                t.start();
                trabalho();
                best = std::min(best, t.nsecsElapsed() / 1e6);
            }
            return best;
        };
        const double carga = melhor(3, [&] { janela.cabecalho()->carregaConsultaPrecos(); });
        ds->setFiltered(false);
        const int linhas = ds->recordCount();
        platform::data::Binds binds;
        for (const platform::data::Param &p : ds->params())
            binds << platform::data::Bind{p.name(), p.value()};
        const double bruto = melhor(3, [&] {
            QSqlQuery q = DBXConnection().execute(order::sql::Q_ConsultaPrecos, binds);
            int n = 0;
            while (q.next())
                ++n;
            QCOMPARE(n, linhas);
        });
        qInfo("catalogue of %d rows: loaded in %.0f ms, the bare statement %.0f ms (ratio %.2f)", linhas, carga, bruto,
              carga / bruto);

        auto marca = [&](const QStringList &marcadas) {
            for (const auto &[nome, caixa] : catalogo->listaDeComponentesFiltro())
                SetCheckedSemEvento(marcadas.contains(nome), caixa);
        };
        const double todos = melhor(5, [&] {
            marca({QStringLiteral("ckbTodosProdutos")});
            catalogo->filtraProdutos();
            catalogo->grade()->viewport()->repaint();
        });
        const double padrao = melhor(5, [&] {
            marca({QStringLiteral("ckbFiltroPedidoAtual"), QStringLiteral("ckbFiltroUltimaCompra"), QStringLiteral("ckbFiltroCortes")});
            catalogo->filtraProdutos();
            catalogo->grade()->viewport()->repaint();
        });
        const double nunca = melhor(5, [&] {
            marca({QStringLiteral("ckbFiltroNuncaComprados")});
            catalogo->filtraProdutos();
            catalogo->grade()->viewport()->repaint();
        });
        marca({QStringLiteral("ckbTodosProdutos")});
        catalogo->filtraProdutos();
        int tecla = 0;
        const double busca = melhor(5, [&] {
            catalogo->EdtPesquisa()->setText(tecla++ % 2 ? QStringLiteral("QUEIJO") : QStringLiteral("QUEIJ"));
            catalogo->grade()->viewport()->repaint();
        });
        qInfo("filters with repaint: all %.1f ms, the opening boxes %.1f ms, never bought %.1f ms; a search keystroke %.1f ms",
              todos, padrao, nunca, busca);
        janela.close();
    }

    // One more item on an order that has 50: the item written (rules, price
    // function, credit check, working list and order item), the credit
    // figures and the minimum prices refreshed, the catalogue re-filtered and
    // the grid repainted, as after the item dialog is confirmed. The order
    // is left open in the benchmark database; the customer's credit block is
    // switched off there so that the items are not refused.
    void addingAnItemToAnOrderOfFifty()
    {
        DBXConnection().execute(QStringLiteral("UPDATE ZENTA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 0 WHERE CODIGO_CLIENTE = %1")
                                    .arg(m_cliente, 0, 'f', 0));
        TF_Telemarketing workbench;
        preparaChamada(workbench);
        const auto atendimento = abreAtendimento(workbench);
        TF_TelemarketingAtendimento &janela = *atendimento;
        try {
            janela.cabecalho()->gravaCabecalhoPedido();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        } catch (const platform::data::Abort &) {
            QFAIL("the order header was refused");
        }
        CatalogoProdutos *catalogo = janela.catalogo();
        ItensPedido *itens = janela.itens();
        platform::data::ClientDataSet *ds = catalogo->dataSet();
        ds->setFiltered(false);
        int adicionados = 0;
        QList<double> tempos;
        // the 51st item's time by step: written, credit, minimum prices, catalogue, grid
        double passos[5] = {};
        for (ds->first(); !ds->eof() && adicionados < 51; ds->next()) {
            if (ds->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asFloat() <= 0)
                continue;
            const platform::data::Bookmark linha = ds->bookmark();
            QElapsedTimer t;
            t.start();
            ds->edit();
            ds->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(1);
            ds->fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(ds->fieldByName(QStringLiteral("PRECO")).value());
            ds->post();
            QElapsedTimer passo;
            passo.start();
            try {
                itens->regras().InsereProdutos(*ds);
            } catch (...) {
                ds->gotoBookmark(linha);
                continue; // refused (stock, price): the next product
            }
            passos[0] = passo.nsecsElapsed() / 1e6;
            passo.restart();
            janela.atualizaCreditoCliente();
            passos[1] = passo.nsecsElapsed() / 1e6;
            passo.restart();
            itens->ItemPreenchePrecoMinimo();
            passos[2] = passo.nsecsElapsed() / 1e6;
            passo.restart();
            catalogo->filtraProdutos();
            passos[3] = passo.nsecsElapsed() / 1e6;
            passo.restart();
            itens->grade()->viewport()->repaint();
            passos[4] = passo.nsecsElapsed() / 1e6;
            tempos << t.nsecsElapsed() / 1e6;
            ++adicionados;
            ds->setFiltered(false);
            ds->gotoBookmark(linha);
        }
        QCOMPARE(adicionados, 51);
        qInfo("adding the 51st item: %.0f ms (the 1st %.0f ms, the 26th %.0f ms)", tempos.last(), tempos.first(),
              tempos.at(25));
        qInfo("  of which: item written %.0f, credit %.0f, minimum prices %.0f, catalogue %.0f, grid %.0f ms", passos[0],
              passos[1], passos[2], passos[3], passos[4]);
        janela.close();
    }

private:
    // The workbench as "Iniciar" leaves it for the benchmark's customer.
    void preparaChamada(TF_Telemarketing &workbench) const
    {
        workbench.codigo_cliente = m_cliente;
        workbench.codigoRepresentante = m_agente;
        workbench.inicio_atendimento = QDateTime::currentDateTime();
    }
    // The service window of a new order, shown; it closes without the end-of-call check.
    static std::unique_ptr<TF_TelemarketingAtendimento> abreAtendimento(TF_Telemarketing &workbench)
    {
        auto janela = std::make_unique<TF_TelemarketingAtendimento>(workbench);
        janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        janela->setQueryState(QStringLiteral("Insert"), 0);
        janela->show();
        QCoreApplication::processEvents();
        return janela;
    }

    QTemporaryDir m_pastaTemporaria;
    double m_cliente = 0;
    double m_agente = 0;
};

QTEST_MAIN(bench_Atendimento)
#include "bench_atendimento.moc"
