// The end of a call with an order of 50 items: from the check of
// "&Finalizar" to the order validated, closed and committed, its sale
// recorded and the call ended, the occurrence dialog answered at once with
// "Venda Realizada"; once on the customer's price table, once with
// quantities negotiated per item, where the company's automatic cut checks
// the stock of every item at the end. The order is paid by a species that
// is not a card, so no payment service takes part. Each run builds its own
// order for its own call (not timed): the service window of the customer
// with the most orders among those of an active agent, 50 products in stock
// confirmed one unit each in the item dialog. The closed orders, ended calls
// and their schedules stay in the benchmark database, as any sale would (the
// customer's history grows by one order a run); the customer's credit block
// is switched off there so that the items are not refused.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 DM_BENCH_LOGIN=VENDEDOR1 QT_QPA_PLATFORM=offscreen bench_finalizacao
// (PGHOST/PGPORT of the cluster; BENCH_RUNS runs, 5 unless given.)

#include "BenchCall.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace platform::data;
using bench::numero;
using bench::valor;

namespace {

constexpr int kItens = 50;

} // namespace

class bench_Finalizacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString naoRoda = bench::conectaComCliente(m_c, m_mensagens);
        if (!naoRoda.isEmpty())
            QSKIP(qPrintable(naoRoda));
        qInfo("customer %.0f of agent %.0f with %d orders", m_c.cliente, m_c.agente, m_c.pedidos);
    }

    void cleanupTestCase() { bench::encerraBenchmark(); }

    void finalisingAnOrderOfFifty_data()
    {
        QTest::addColumn<bool>("porItem");
        QTest::newRow("the customer's price table") << false;
        // a table negotiating quantities per item: with the company's
        // automatic cut, every item's stock is checked at the end
        QTest::newRow("quantities negotiated per item, automatic cut") << true;
    }

    void finalisingAnOrderOfFifty()
    {
        QFETCH(bool, porItem);
        const int runs = std::max(1, bench::env("BENCH_RUNS", QStringLiteral("5")).toInt());
        QList<double> tempos;
        for (int run = 0; run < runs; ++run) {
            TF_Telemarketing workbench;
            workbench.codigo_cliente = m_c.cliente;
            workbench.codigoRepresentante = m_c.agente;
            workbench.id_atendimento_callcenter = bench::novoAtendimento(m_c.cliente, m_c.agente);
            workbench.inicio_atendimento = QDateTime::currentDateTime();
            auto janela = std::make_unique<TF_TelemarketingAtendimento>(workbench);
            janela->setQueryState(QStringLiteral("Insert"), 0);
            janela->show();
            QCoreApplication::processEvents();
            montaPedido(*janela);
            if (QTest::currentTestFailed())
                return;
            janela->cabecalho()->vQtdeNegociadaPorItem = porItem;
            const double pedido =
                janela->DMTelemarketing()->dataSet(QStringLiteral("CDS_Pedido"))->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();

            bench::respondeVendaRealizada();
            QElapsedTimer t;
            t.start();
            const bool encerrado = janela->encerraAtendimento(*janela);
            const double ms = t.nsecsElapsed() / 1e6;
            platform::ui::setModalObserver({});
            QCOMPARE(m_mensagens.join(u'\n'), QString());
            QVERIFY(encerrado);
            tempos << ms;

            // the order closed with its items, the call ended with its sale
            QCOMPARE(valor(QStringLiteral("SELECT FECHADO || '|' || (SELECT COUNT(*) FROM ZENTA_VEN.ITEM_PEDIDO I"
                                          " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
                                          " FROM ZENTA_VEN.PEDIDO P WHERE SEQUENCIAL_PEDIDO = %1")
                               .arg(numero(pedido)))
                         .toString(),
                     QStringLiteral("1|%1").arg(kItens));
            QCOMPARE(valor(QStringLiteral("SELECT (FINAL_ATENDIMENTO IS NOT NULL) || '|' || EXISTS (SELECT 1"
                                          " FROM ZENTA_CRM.HISTORICO_OCORRENCIA H WHERE H.SEQUENCIAL_PEDIDO = %2)"
                                          " FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER WHERE ID_ATENDIMENTO_CALLCENTER = %1")
                               .arg(numero(workbench.id_atendimento_callcenter), numero(pedido)))
                         .toString(),
                     QStringLiteral("true|true"));
            janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            janela->close();
        }
        QList<double> ordenados = tempos;
        std::sort(ordenados.begin(), ordenados.end());
        QStringList lista;
        for (double v : tempos)
            lista << QString::number(v, 'f', 0);
        qInfo("finalising an order of %d items (%s): median %.0f ms, best %.0f ms, worst %.0f ms (runs %s)", kItens,
              QTest::currentDataTag(),
              ordenados.at(ordenados.size() / 2), ordenados.first(), ordenados.last(), qPrintable(lista.join(u' ')));
    }

private:
    // 50 products in stock, one unit each, confirmed in the item dialog as
    // a double click on the catalogue asks for them; a product refused
    // (price, stock) is passed over.
    void montaPedido(TF_TelemarketingAtendimento &janela)
    {
        ClientDataSet *catalogo = janela.catalogo()->dataSet();
        catalogo->setFiltered(false);
        QList<double> produtos;
        for (catalogo->first(); !catalogo->eof(); catalogo->next()) {
            if (catalogo->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asFloat() > 0)
                produtos << catalogo->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
        }
        int incluidos = 0;
        for (double produto : produtos) {
            if (incluidos == kItens)
                break;
            catalogo->setFiltered(false);
            QVERIFY(catalogo->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
            bench::confirmaUmaUnidade(catalogo);
            const int antes = janela.DMTelemarketing()->CDS_Item()->active() ? janela.DMTelemarketing()->CDS_Item()->recordCount() : 0;
            janela.itens()->incluiDoCatalogo(CatalogoProdutos::Origem::DuploClique);
            platform::ui::setModalObserver({});
            m_mensagens.clear();
            if (janela.DMTelemarketing()->CDS_Item()->recordCount() > antes)
                ++incluidos;
        }
        QCOMPARE(incluidos, kItens);
    }

    bench::ClienteComPedidos m_c;
    QStringList m_mensagens;
};

QTEST_MAIN(bench_Finalizacao)
#include "bench_finalizacao.moc"
