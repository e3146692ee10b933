/*
 * Hands out the order module's network distribution statement under this namespace.
 */
#include "orderquery/ConsultaPedidoStatements.h"

#include "order/DistribuicaoRedeStatements.h"

namespace orderquery::sql {

QString Q_ItemDistribuicaoRede()
{
    return order::sql::Q_ItemDistribuicaoRede();
}

} // namespace orderquery::sql
