#pragma once

// The statements of the order cancellation dialog, named after the dataset
// or step that runs them. Oracle dialect; on PostgreSQL they pass through
// the dialect adapter.

#include <QString>

namespace orderquery::sql {

// The cancellation reasons the operator may choose (the system's own
// automatic reason left out), after a blank choice with key 0.
inline const QString Q_Motivo = QStringLiteral(R"SQL(
SELECT 0 SEQUENCIAL_MOTIVO_CANCELAMENTO, ' ' DESCRICAO
  FROM DUAL
UNION ALL
SELECT M.SEQUENCIAL_MOTIVO_CANCELAMENTO, M.DESCRICAO
  FROM ZENTA_VEN.MOTIVO_CANCELAMENTO M
 WHERE M.SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1
 ORDER BY 1
)SQL");

// The order's payment link and the kind of its species of charge.
inline const QString Q_Pedido = QStringLiteral(R"SQL(
SELECT P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO, EC.TIPO, EC.TIPO_INTEGRACAO_API
  FROM ZENTA_VEN.PEDIDO P
  LEFT JOIN ZENTA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

// Whether the user may cancel orders (0 when he has no employee record).
inline const QString PermissaoCancelar = QStringLiteral(R"SQL(
SELECT NVL(MAX(F.CANCELAR_PEDIDO), 0) CANCELAR_PEDIDO
  FROM ZENTA_RH.FUNCIONARIO F
 WHERE F.USERNAME = :USERNAME
)SQL");

// The cancellation itself; the caller commits.
inline const QString Cancelar = QStringLiteral(R"SQL(
BEGIN
  zenta_ven.pkg_pedido.cancelar(:sequencial_pedido, sysdate, :sequencial_motivo);
END;
)SQL");

// The link the service no longer knows (it answered the deletion with "not
// found"): the order forgets it.
inline const QString EsqueceLink = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.PEDIDO
   SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

} // namespace orderquery::sql
