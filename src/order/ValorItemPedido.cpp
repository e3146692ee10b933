/*
 * Prices one order item in the database: doPedido seeds an ItemValor with the order's company and
 * issue date, the caller fills in product, unit, quantity and unit price, and valorItem binds them
 * all to one query and reads back the total.
 */
#include "order/ValorItemPedido.h"

#include "order/DMTelemarketingStatements.h"
#include "platform/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

using namespace platform::data;
using platform::Decimal;

namespace order::valor {

// The empresa argument is a fallback, kept when the order is closed or empty or its company is
// null or 0: with empresa 1, an order holding 3 gives 3, one holding 0 gives 1.
ItemValor doPedido(const DataSet &pedido, double empresa)
{
    ItemValor item;
    item.codigoEmpresa = empresa;
    if (pedido.active() && !pedido.isEmpty()) {
        if (const Field *f = pedido.findField(QStringLiteral("CODIGO_EMPRESA")); f && !f->isNull() && f->asFloat() != 0)
            item.codigoEmpresa = f->asFloat();
        if (const Field *f = pedido.findField(QStringLiteral("DATA_EMISSAO")); f && !f->isNull())
            item.dataEmissao = f->value();
    }
    return item;
}

// Uses a local query, so each call executes the statement again and shares no dataset state with
// other callers.
ValorItem valorItem(const ItemValor &item)
{
    Query q;
    q.setSql(order::sql::Q_ValorItem);
    q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(item.sequencialProduto);
    q.paramByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(item.tipoUnidadeMedida);
    q.paramByName(QStringLiteral("QUANTIDADE")).setAsFloat(item.quantidade.toDouble());
    q.paramByName(QStringLiteral("VALOR_UNITARIO")).setAsFloat(item.valorUnitario.toDouble());
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(item.codigoEmpresa);
    // an order without its day yet: the server's
    q.paramByName(QStringLiteral("DATA_EMISSAO"))
        .setValue(item.dataEmissao.isNull() ? QVariant(QDateTime(platform::Clock::serverNow().date(), QTime(0, 0)))
                                            : item.dataEmissao);
    q.open();
    ValorItem v;
    // For example, 3 at 1.333 makes 3.999, stored as 4.00.
    if (q.isEmpty()) {
        // an unknown product: nothing weighs, the price counts per unit
        v.valor = (item.quantidade * item.valorUnitario).rounded(2);
        return v;
    }
    v.valor = Decimal::fromVariant(q.fieldByName(QStringLiteral("VALOR_TOTAL")).value());
    v.pesoMedio = Decimal::fromVariant(q.fieldByName(QStringLiteral("PESO_MEDIO")).value());
    // Only 1 sets the flag; 0 or 2 leaves it false.
    v.porQuilo = q.fieldByName(QStringLiteral("POR_QUILO")).asInteger() == 1;
    return v;
}

} // namespace order::valor
