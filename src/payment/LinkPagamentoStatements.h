#pragma once

// The statements of an order's card payment link as the module shows it.

#include <QString>

namespace payment::sql {

// The order's link as stored: its closing, card situation and species of
// charge (whether it pays through the link service), and the end of the
// link's authorisation period (its newest creation row).
inline const QString LinkPagamentoPedido = QStringLiteral(R"SQL(
SELECT P.SEQUENCIAL_PEDIDO, NVL(P.FECHADO, 0) FECHADO, P.CARTAO_SITUACAO, P.ID_LINK, P.URL_LINK,
       NVL(E.TIPO, 'X') TIPO_ESPECIE, NVL(E.TIPO_INTEGRACAO_API, 0) TIPO_INTEGRACAO_API,
       (SELECT MAX(H.VIGENCIA_AUTORIZACAO) FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO H
         WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND H.OPERACAO = 'A') VIGENCIA_LINK
  FROM ZENTA_VEN.PEDIDO P
  LEFT JOIN ZENTA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

} // namespace payment::sql
