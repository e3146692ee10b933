#include "service/CutsAndNetworkGallery.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/Query.h"
#include "service/TF_TelemarketingAtendimentoRede.h"
#include "service/TF_TelemarketingListaCortesProdutos.h"
#include "service/TF_TelemarketingUltimasComprasProduto.h"

#include <QApplication>
#include <QDir>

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

// A distributed order, the one with the most destinations first.
const QString kPedidoDistribuido = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO\n"
    "  FROM ZENTA_VEN.PEDIDO P\n"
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
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QApplication::processEvents();
    window->grab().save(QDir(dir).filePath(file));
    window->hide();
}

} // namespace

void renderCutsAndNetworkGallery(const QString &dir)
{
    QDir().mkpath(dir);
    {
        const QVariantList venda = primeiraLinha(kProdutoMaisVendido);
        QObject dono;
        new TDMTelemarketing(&dono);
        platform::data::Query catalogo;
        catalogo.setSql(QStringLiteral("SELECT CODIGO_PRODUTO FROM ZENTA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"));
        catalogo.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsFloat(venda.value(1).toDouble());
        catalogo.open();
        TF_TelemarketingUltimasComprasProduto compras(venda.value(0).toDouble(), &catalogo);
        grab(&compras, dir, QStringLiteral("product_purchases.png"));
    }
    {
        TF_TelemarketingListaCortesProdutos cortes(primeiraLinha(kClienteComCortes).value(0).toDouble(), {});
        grab(&cortes, dir, QStringLiteral("product_cuts.png"));
    }
    {
        TF_TelemarketingAtendimentoRede lojas(primeiraLinha(kPedidoDistribuido).value(0).toDouble());
        grab(&lojas, dir, QStringLiteral("network_stores.png"));
    }
}
