#pragma once

// The statements of the registry check, named after the dataset or the
// operation that runs them. Oracle dialect; on PostgreSQL they pass through
// the dialect adapter.

#include <QString>

namespace registry::sql {

// The observation of a result page kept as a customer attachment; the order
// key follows it.
inline const QString kObservacaoAnexo = QStringLiteral("Consulta Sintegra referente ao Pedido: ");

// The agents to choose from: the one whose entity is the order's customer,
// then the order's own agent.
inline const QString Q_Raruduva = QStringLiteral(R"SQL(
SELECT /*PRG# 7526*/ X.CODIGO_REPRESENTANTE, X.RAZAO_SOCIAL
  FROM (SELECT 1 ORDEM, R.CODIGO_REPRESENTANTE, SUBSTR(R.RAZAO_SOCIAL, 1, 40) RAZAO_SOCIAL
          FROM ZENTA_FIN.REPRESENTANTE R
          JOIN ZENTA_FIN.CLIENTE C ON C.ID_ENTIDADE = R.ID_ENTIDADE
         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
        UNION ALL
        SELECT 2 ORDEM, R.CODIGO_REPRESENTANTE, SUBSTR(R.RAZAO_SOCIAL, 1, 40) RAZAO_SOCIAL
          FROM ZENTA_FIN.REPRESENTANTE R
         WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE) X
 ORDER BY X.ORDEM, X.CODIGO_REPRESENTANTE
)SQL");

// The latest block history entry of a customer (latest DATA, then highest key).
#define REGISTRY_ULTIMO_BLOQUEIO(cliente)                                                                          \
    "SELECT H.TIPO FROM ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"                                                  \
    " WHERE H.CODIGO_CLIENTE = " cliente "\n"                                                                      \
    "   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2\n"                                   \
    "                    WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE\n"                                             \
    "                      AND (H2.DATA > H.DATA\n"                                                                \
    "                           OR (H2.DATA = H.DATA AND H2.ID_HISTORICO_BLOQUEIO > H.ID_HISTORICO_BLOQUEIO)))"

// The agent's company customers not exempt from the registry, blocked last;
// STATUS "OK" when the result page of this order is among their attachments
// (the order key is the whole text after the observation's prefix).
inline const QString Q_Clientes = QStringLiteral(
    "SELECT /*PRG# 7526*/ C.CODIGO_CLIENTE,\n"
    "       UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,\n"
    "       SUBSTR(C.CODIGO_CLIENTE || ' - ' || NVL(C.NOME_FANTAZIA, ''), 1, 93) CLIENTE,\n"
    "       C.UF, C.TIPO_PESSOA, S.CODIGO_SITUACAO,\n"
    "       0 CONSULTAR,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM ZENTA_FIN.ANEXO_CLIENTE A\n"
    "                          WHERE A.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "                            AND A.OBSERVACAO LIKE 'Consulta Sintegra referente ao Pedido: %'\n"
    "                            AND TRIM(SUBSTR(A.OBSERVACAO, 40)) = :SEQUENCIAL_PEDIDO)\n"
    "            THEN 'OK' END STATUS,\n"
    "       3 HABILITADO,\n"
    "       CASE WHEN (" REGISTRY_ULTIMO_BLOQUEIO("C.CODIGO_CLIENTE") ") = 'B' THEN 1 ELSE 0 END BLOQUEADO\n"
    "  FROM ZENTA_FIN.CLIENTE C\n"
    "  JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.DATA_EXCLUSAO IS NULL\n"
    "  JOIN ZENTA_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
    " WHERE CR.CODIGO_REPRESENTANTE = :codigo_representante\n"
    "   AND C.TIPO_PESSOA = 'J'\n"
    "   AND UPPER(TRIM(C.INSCRICAO_ESTADUAL)) <> 'ISENTO'\n"
    " ORDER BY BLOQUEADO, C.CODIGO_CLIENTE");

// The TIPO of the customer's latest block history entry.
inline const QString Q_Bloqueado = QStringLiteral(REGISTRY_ULTIMO_BLOQUEIO(":CODIGO_CLIENTE"));

#undef REGISTRY_ULTIMO_BLOQUEIO

// A result page kept as an attachment of the customer (no commit of its own).
inline const QString inclui_anexo = QStringLiteral(
    "INSERT /*PRG# 7526*/ INTO ZENTA_FIN.ANEXO_CLIENTE "
    "(ID_ANEXO, CODIGO_CLIENTE, ANEXO, NOME_ANEXO, DATA, USUARIO, OBSERVACAO, SITUACAO_SINTEGRA) "
    "VALUES (ZENTA_FIN.SQ_ANEXO_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, :ANEXO, :NOME_ANEXO, SYSDATE, TRIM(USER), "
    ":OBSERVACAO, :SITUACAO_SINTEGRA)");

// Blocks a customer whose registration is not enabled. The caller commits,
// together with the rest of the row's outcome.
inline const QString BloqueiaCliente = QStringLiteral(
    " begin "
    " zenta_fin.pkg_cliente.bloqueio_desbloqueio_manual(:codigo_cliente, :motivo, :tipo_motivo, :tipo, "
    ":sequencial_situacao_anterior, :codigo_empresa ); "
    " end; ");

} // namespace registry::sql
