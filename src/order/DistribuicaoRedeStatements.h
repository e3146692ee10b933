#pragma once

// The statements of an order distributed over the stores of the customer's
// network (ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE: one row per order item, the
// destination store CODIGO_CLIENTE_n and its quantity QUANTIDADE_n for the
// columns n = 1 to 50).

#include <QString>

namespace order::sql {

// Every item of the order (:SEQUENCIAL_PEDIDO) with its distribution row
// outer-joined: the fifty stores and quantities, the stores' names
// (RAZAO_SOCIAL_1..15, NOME_FANTASIA_1..50), TOTAL_DISTRIBUIDO, the
// product, the item's weight and volumes, QUANTIDADE and the unit.
QString Q_ItemDistribuicaoRede();

// The items of a distributed order (:SEQUENCIAL_PEDIDO, DISTRIBUICAO_REDE = 1)
// whose stores together hold more than the item's quantity, or one store a
// negative quantity: CODIGO_PRODUTO, DESCRICAO, QUANTIDADE, TOTAL_DISTRIBUIDO.
QString Q_DistribuicaoExcedida();

// Generates the store orders of a distributed order.
inline const QString GeraPedidoDistribuicaoRede =
    QStringLiteral("BEGIN ZENTA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO); END;");

} // namespace order::sql
