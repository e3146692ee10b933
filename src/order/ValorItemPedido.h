#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

namespace platform::data {
class DataSet;
}

// The value of one order item as the order is charged: the one figure that
// the item dialog, the item lists, the order's totals and the credit checks
// show and compare. The database values the stored item
// (ZENTA_VEN.PKG_ITEM_PEDIDO.VALOR_ITEM): the price is per kilo for weight
// items and for unit items whose product is weighed in kilos (its
// CODIGO_UNIDADE_PESO, else CODIGO_UNIDADE_MEDIDA, is "KG": pieces sold by
// the unit and priced by the kilo), so those count quantity × average
// weight × price; every other unit item counts quantity × price. The
// average weight is the one the item is written with: the stock's average
// in the company's default storehouse on the order's day, else the
// product's net weight. Rounded to cents, halves away from zero.
namespace order::valor {

struct ItemValor
{
    double sequencialProduto = 0;
    QString tipoUnidadeMedida;           // "U" unit item, "P" weight item
    platform::Decimal quantidade;        // units, or kilos for a weight item
    platform::Decimal valorUnitario;     // per unit, or per kilo
    double codigoEmpresa = 0;            // the order's company
    QVariant dataEmissao;                // the order's day (null: the server's today)
};

struct ValorItem
{
    platform::Decimal valor;      // the item's value, in cents
    platform::Decimal pesoMedio;  // the weight of one unit the value counts (0: none)
    bool porQuilo = false;        // the price is per kilo
};

// Company and day of the order row (CDS_Pedido); `empresa` when the row
// has no company yet.
ItemValor doPedido(const platform::data::DataSet &pedido, double empresa);

// Asks the database for the item's value.
ValorItem valorItem(const ItemValor &item);

} // namespace order::valor
