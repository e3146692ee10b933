/*
 * Draws one picture of the item dialog from the data of an existing order. It takes the newest
 * order of the company that has items, opens the price catalogue with that order's table,
 * condition, agent and customer, puts the order's product in edit with a quantity and a price, and
 * binds the dialog to that row. The edit is cancelled after the picture, so the row is not posted.
 */
#include "service/PedidoItemGallery.h"

#include "connection/U_ZENTA7.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "service/TF_TelemarketingPedidoItem.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>

using namespace platform::data;

namespace {

// The newest order of the company that has items: its table, condition,
// customer and agent give the catalogue, its most sold product the item.
const QString kPedido = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, P.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
    "       P.CODIGO_REPRESENTANTE,\n"
    "       (SELECT MAX(I.SEQUENCIAL_PRODUTO) FROM ZENTA_VEN.ITEM_PEDIDO I\n"
    "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) SEQUENCIAL_PRODUTO\n"
    "  FROM ZENTA_VEN.PEDIDO P\n"
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND EXISTS (SELECT 1 FROM ZENTA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)\n"
    " ORDER BY P.SEQUENCIAL_PEDIDO DESC");

} // namespace

// The directory is created first, so it exists even when no picture follows: the call ends without
// one when no order is found, when DMTelemarketing is already set or when the catalogue comes back
// empty.
void renderPedidoItemGallery(const QString &dir)
{
    QDir().mkpath(dir);
    const double empresa = RetornaEmpresa().toDouble();
    Query pedido;
    pedido.setSql(kPedido);
    pedido.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    pedido.open();
    if (pedido.isEmpty())
        return;
    // Reads the query's current row, after open the newest order, so pedido has to stay open until
    // the last use below.
    auto valor = [&pedido](const char *campo) { return pedido.fieldByName(QLatin1String(campo)).asFloat(); };

    // a data module of its own: a service window's is never disturbed
    if (DMTelemarketing)
        return;
    TDMTelemarketing dm(nullptr);
    ClientDataSet *catalogo = dm.dataSet(QStringLiteral("CDS_ConsultaPrecos"));
    TDMTelemarketing::reabre(*catalogo, {{"SEQUENCIAL_TABELA_PRECO", valor("SEQUENCIAL_TABELA_PRECO")},
                                         {"SEQUENCIAL_CONDICAO_PAGAMENTO", valor("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                                         {"ID_CAMPANHA_FIFO", 0},
                                         {"CODIGO_EMPRESA", empresa},
                                         {"CODIGO_REPRESENTANTE", valor("CODIGO_REPRESENTANTE")},
                                         {"CODIGO_CLIENTE", valor("CODIGO_CLIENTE")},
                                         {"CONDICAO_DESCONTO_VALOR", 0},
                                         {"CONDICAO_DESCONTO_ACRESCER", 0},
                                         {"COND_DESCONTO_ACRESCER_FIFO", 0}});
    if (!catalogo->isEmpty()) {
        // The product sought is the one with the highest SEQUENCIAL_PRODUTO in the order, as the
        // statement's MAX gives it.
        catalogo->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), valor("SEQUENCIAL_PRODUTO"));
        catalogo->edit();
        catalogo->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(10);
        catalogo->fieldByName(QStringLiteral("VALOR_UNITARIO"))
            .setValue(catalogo->fieldByName(QStringLiteral("PRECO")).value());

        ContextoPedidoItem contexto;
        contexto.codigoEmpresa = empresa;
        TF_TelemarketingPedidoItem dialogo(contexto);
        dialogo.editaLinhaCatalogo(dm.source(QStringLiteral("DTS_ConsultaPrecos")));
        platform::ui::showForPicture(&dialogo);
        // Lets pending layout and paint events run before the window is captured.
        QApplication::processEvents();
        platform::ui::saveWindowPicture(&dialogo, QDir(dir).filePath(QStringLiteral("item_detail.png")));
        dialogo.hide();
        // Drops the quantity of 10 and the copied price from the row.
        catalogo->cancel();
    }
}
