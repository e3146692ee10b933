#pragma once

// The statements of the service window (the data module holds the order's
// own, the order header its own in CabecalhoPedidoStatements.h), named after
// what they answer.

#include "platform/data/Query.h"

#include <QString>

namespace service::sql {

// The user's registration permission for customers (entity type 1).
inline const QString Q_PermissaoCadastro = QStringLiteral(R"SQL(
SELECT I.PERMISSAO_FULL, I.PERMISSAO_CADASTRO
  FROM ZENTA_VEN.SETUP_ENTIDADE S
 INNER JOIN ZENTA_VEN.ITEM_SETUP_ENTIDADE I ON I.ID_SETUP_ENTIDADE = S.ID_SETUP_ENTIDADE
 WHERE UPPER(S.USERNAME) = UPPER(:USUARIO)
   AND I.ID_TIPO_ENTIDADE = 1
)SQL");

// The end of the call on its service record.
inline const QString FinalAtendimento = QStringLiteral(R"SQL(
UPDATE ZENTA_CRM.ATENDIMENTO_CALLCENTER
   SET FINAL_ATENDIMENTO = SYSDATE
 WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER
)SQL");

// What the database holds of an order: its items and what they are worth.
inline const QString ItensGravadosPedido = QStringLiteral(R"SQL(
SELECT COUNT(*) ITENS, NVL(ZENTA_VEN.PKG_PEDIDO.VALOR_PEDIDO(:SEQUENCIAL_PEDIDO), 0) VALOR
  FROM ZENTA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

} // namespace service::sql
