#pragma once

// The statements of the order finalisation at the end of a call.

#include <QString>

namespace service::sql::finalizacao {

// Whether the call already recorded the sale of the order (an end of the
// call tried again after a failure records it once).
inline const QString VendaRegistrada = QStringLiteral(R"SQL(
SELECT COUNT(*) N
  FROM ZENTA_CRM.HISTORICO_OCORRENCIA
 WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER
   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND ID_TIPO_OCORRENCIA = :ID_TIPO_OCORRENCIA
)SQL");

// The order's closing and card state as the database holds it.
inline const QString PedidoFechado = QStringLiteral(R"SQL(
SELECT NVL(P.FECHADO, 0) FECHADO, P.CARTAO_SITUACAO, P.ID_ESPECIE_COBRANCA, E.TIPO TIPO_ESPECIE
  FROM ZENTA_VEN.PEDIDO P
  LEFT JOIN ZENTA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

// FECHADO written on its own: the cached order row writes only the columns
// it saw change.
inline const QString GravaFechado = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.PEDIDO SET FECHADO = :FECHADO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

// Whether the order may be closed: null when it may, else the refusal.
inline const QString ValidarPedido = QStringLiteral(R"SQL(
SELECT SUBSTR(ZENTA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO), 1, 250) V_ERRO FROM DUAL
)SQL");

inline const QString FechaPedido = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

// Units of a product available for sale today, and the units of it the
// order already holds (weight items counted in units of net weight): for one
// product, or in one statement for every product of the order.
inline const QString SaldoColunas = QStringLiteral(R"SQL(
       NVL((SELECT SUM(S.QTDE_DISPONIVEL_PRODUCAO)
              FROM TABLE(ZENTA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, :ALMOXARIFADO,
                                                                         PR.CODIGO_MATERIAL, TRUNC(SYSDATE))) S
             WHERE S.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO), 0) DISPONIVEL,
       NVL((SELECT SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P'
                            THEN ROUND(I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0), 3)
                            ELSE I.QUANTIDADE END)
              FROM ZENTA_VEN.ITEM_PEDIDO I
             WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
               AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO), 0) NO_PEDIDO
  FROM ZENTA_VEN.PRODUTO PR
)SQL");
inline const QString SaldoDisponivel = QStringLiteral("SELECT") + SaldoColunas
                                       + QStringLiteral(" WHERE PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n");
inline const QString SaldoDisponivelPedido =
    QStringLiteral("SELECT PR.SEQUENCIAL_PRODUTO,") + SaldoColunas
    + QStringLiteral(" WHERE PR.SEQUENCIAL_PRODUTO IN (SELECT I.SEQUENCIAL_PRODUTO FROM ZENTA_VEN.ITEM_PEDIDO I\n"
                     "                                  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n");

// The cuts of earlier orders taken back into this one (in-list 91).
inline const QString HabilitaReplicacao = QStringLiteral("BEGIN ZENTA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
inline const QString DesabilitaReplicacao = QStringLiteral("BEGIN ZENTA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
inline const QString ResgataCortes = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = QUANTIDADE_CORTE
 WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM ZENTA.CLAUSULA_IN C WHERE C.CHAVE = 91)
)SQL");

// An order that never got items, with whatever the database holds of it.
inline const QString ExcluiItensPedido = QStringLiteral(
    "DELETE FROM ZENTA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
inline const QString ExcluiPedido = QStringLiteral(
    "DELETE FROM ZENTA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

} // namespace service::sql::finalizacao
