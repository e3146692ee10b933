/*
 * Picks a sale, a customer with cuts and a distributed order by query, opens the service tool
 * windows over them and saves a PNG of each. Every query is reduced to its first row, held as a
 * list whose positions follow the columns of its SELECT. When a query finds nothing its tool
 * window is still opened, with zeros, while the picture of the service window is left out.
 */
#include "service/CutsAndNetworkGallery.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/Query.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingAtendimentoRede.h"
#include "service/TF_TelemarketingListaCortesProdutos.h"
#include "service/TF_TelemarketingUltimasComprasProduto.h"
#include "workbench/TF_Telemarketing.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

namespace {

// The customer and product with the most invoiced sales.
const QString kProdutoMaisVendido = QStringLiteral(
    "SELECT P.CODIGO_CLIENTE, PR.CODIGO_PRODUTO\n"
    "  FROM ZENTA_VEN.PEDIDO P\n"
    " INNER JOIN ZENTA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    " INNER JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE P.SITUACAO = 'F'\n"
    " GROUP BY P.CODIGO_CLIENTE, PR.CODIGO_PRODUTO\n"
    " ORDER BY COUNT(*) DESC, P.CODIGO_CLIENTE, PR.CODIGO_PRODUTO");

// The customer with the most cuts still to reclaim.
const QString kClienteComCortes = QStringLiteral(
    "SELECT P.CODIGO_CLIENTE\n"
    "  FROM ZENTA_VEN.PEDIDO P\n"
    " INNER JOIN ZENTA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    " WHERE NVL(I.QUANTIDADE_CORTE, 0) - NVL(I.QUANTIDADE_RESGATADA, 0) > 0 AND I.DATA_DESCARTE IS NULL\n"
    " GROUP BY P.CODIGO_CLIENTE\n"
    " ORDER BY COUNT(*) DESC, P.CODIGO_CLIENTE");

// A distributed order of a customer of the network and agent (the one with
// the most destinations first): its customer, agent and head office.
const QString kPedidoDistribuido = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE, C.CGC_MATRIZ\n"
    "  FROM ZENTA_VEN.PEDIDO P\n"
    " INNER JOIN ZENTA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    " WHERE P.DISTRIBUICAO_REDE = 1\n"
    " ORDER BY (SELECT COUNT(*) FROM ZENTA_VEN.ITEM_PEDIDO I\n"
    "            INNER JOIN ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
    "           WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) DESC, P.SEQUENCIAL_PEDIDO");

QVariantList primeiraLinha(const QString &sql)
{
    platform::data::Query q;
    q.setSql(sql);
    q.open();
    QVariantList valores;
    if (!q.isEmpty()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            valores << q.field(i)->value();
    }
    return valores;
}

void grab(QWidget *window, const QString &dir, const QString &file)
{
    platform::ui::showForPicture(window);
    // Pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    platform::ui::saveWindowPicture(window, QDir(dir).filePath(file));
    // The window is just hidden; it stays the caller's, who destroys it at the end of its block.
    window->hide();
}

} // namespace

void renderCutsAndNetworkGallery(const QString &dir)
{
    QDir().mkpath(dir);
    {
        const QVariantList venda = primeiraLinha(kProdutoMaisVendido);
        // Declared first in the block, so the data module created under it outlives the query and
        // the window below.
        QObject dono;
        new TDMTelemarketing(&dono);
        platform::data::Query catalogo;
        catalogo.setSql(QStringLiteral("SELECT CODIGO_PRODUTO FROM ZENTA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"));
        // Position 1 is the product code and position 0, used for the window, the customer code.
        catalogo.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsFloat(venda.value(1).toDouble());
        catalogo.open();
        // The window works on the caller's query, which must stay alive as long as the window
        // does.
        TF_TelemarketingUltimasComprasProduto compras(venda.value(0).toDouble(), &catalogo);
        grab(&compras, dir, QStringLiteral("product_purchases.png"));
    }
    {
        TF_TelemarketingListaCortesProdutos cortes(primeiraLinha(kClienteComCortes).value(0).toDouble(), {});
        grab(&cortes, dir, QStringLiteral("product_cuts.png"));
    }
    // Read outside the blocks because the next two share it: 0 is the order, 1 the customer, 2 the
    // agent and 3 the head office.
    const QVariantList distribuido = primeiraLinha(kPedidoDistribuido);
    {
        TF_TelemarketingAtendimentoRede lojas(distribuido.value(0).toDouble());
        grab(&lojas, dir, QStringLiteral("network_stores.png"));
    }
    if (!distribuido.isEmpty()) {
        // the distributed order reopened in the service window, on its distribution tab
        TF_Telemarketing workbench;
        // The service window is built over this workbench, so customer, agent and head office are
        // filled in before it is constructed.
        workbench.codigo_cliente = distribuido.value(1).toDouble();
        workbench.codigoRepresentante = distribuido.value(2).toDouble();
        workbench.cgc_matriz = distribuido.value(3).toString();
        TF_TelemarketingAtendimento janela(workbench);
        // Stands in for the ending of the service: it answers true at once and is set before the
        // window is closed below.
        janela.encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        janela.setQueryState(QStringLiteral("Edit"), distribuido.value(0).toDouble());
        platform::ui::showForPicture(&janela);
        auto *abas = janela.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        auto *detalhe = janela.findChild<QTabWidget *>(QStringLiteral("pageControlDetalhePedido"));
        // The pages are found by object name. If either page control is absent the picture is
        // skipped, but the window is still closed.
        if (abas && detalhe) {
            abas->setCurrentWidget(janela.findChild<QWidget *>(QStringLiteral("tabResumoPedido")));
            // The outer page is chosen first, then the inner one. Changing the inner page emits
            // currentChanged, the signal on which DistribuicaoRede rebuilds its grid, so events
            // are processed before the picture.
            detalhe->setCurrentWidget(janela.findChild<QWidget *>(QStringLiteral("tabDistribuicaoRede")));
            QApplication::processEvents();
            platform::ui::saveWindowPicture(&janela, QDir(dir).filePath(QStringLiteral("network_distribution.png")));
        }
        janela.close();
    }
}
