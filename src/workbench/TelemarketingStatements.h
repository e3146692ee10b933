/*
 * Holds the SQL texts that read the call queue and its counters, look up companies and their
 * parameters, and record the start and end of a call. Values go in through named parameters, so a
 * renamed parameter must also change where it is bound. The queue's counters are window sums
 * repeated on each row of a day, so any row of that day gives them and a day without rows has
 * none. A call is one ATENDIMENTO_CALLCENTER row: an insert creates it, and the final updates find
 * it by the same ID_ATENDIMENTO_CALLCENTER.
 */
#pragma once

// The statements of the workbench window, named after the dataset that runs
// them. Oracle dialect; on PostgreSQL they pass through the dialect adapter.

#include <QString>

namespace workbench::sql {

// The call queue: one row per customer from the queue function, with the day
// it is grouped under (late and unscheduled customers go under today), its
// legend code, and the day's counters as window sums over that day.
inline const QString Q_Telemarketing = QStringLiteral(R"SQL(
SELECT X.TIPO, X.DATA_AGENDA, X.DATA_AGENDA_ORDENACAO, X.DATA_AGENDA_FILTRO, X.HORA_AGENDA,
       TO_CHAR(X.DATA_ATENDIMENTO, 'HH24:MI:SS') HORA_ATENDIMENTO,
       X.ID_AGENTE_AGENDA, X.NOME_AGENTE_AGENDA, X.ID_AGENDA_CALLCENTER, X.CODIGO_CLIENTE,
       X.NOME_FANTASIA, X.RAZAO_SOCIAL, X.ID_AGENTE_VENDAS, X.NOME_CONTATO, X.TELEFONE,
       X.CGC_MATRIZ, X.CGC, X.ID_ENTIDADE, X.SEQUENCIAL_REGIAO_VENDA, X.DESC_TIPO_CLIENTE,
       X.DESC_REGIAO_VENDA, X.DESC_CIDADE, X.LIMITE_CREDITO, X.ULTIMA_COMPRA,
       X.CODIGO_AGENTE_ULTIMA_COMPRA, X.NOME_AGENTE_ULTIMA_COMPRA, X.DIAS_ULTIMA_COMPRA,
       X.STATUS, X.MEU_CLIENTE,
       CASE WHEN X.TIPO NOT IN ('L', 'M') AND X.STATUS = 'Bloqueado' THEN 'BL'
            WHEN X.TIPO IN ('A', 'C') THEN 'AG'
            WHEN X.TIPO = 'B' THEN 'AT'
            WHEN X.TIPO = 'L' THEN 'SV'
            WHEN X.TIPO = 'M' THEN 'VR'
            ELSE 'NH' END LEGENDA,
       SUM(CASE WHEN X.MEU_CLIENTE = 1 AND X.DIA_AGENDA >= X.HOJE
                 AND X.TIPO NOT IN ('L', 'M', 'X', 'Z') THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) QTDE_AGENDAMENTO_DATA,
       SUM(CASE WHEN X.MEU_CLIENTE = 1 AND X.DIA_AGENDA <= X.HOJE
                 AND X.TIPO IN ('A', 'B') THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) FALTA_ATENDER,
       SUM(CASE WHEN X.MEU_CLIENTE = 1 AND X.DIA_AGENDA < X.HOJE
                 AND X.TIPO NOT IN ('L', 'M', 'X', 'Z') THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) QTDE_ATRASADOS_DATA,
       SUM(CASE WHEN X.MEU_CLIENTE = 1 AND X.TIPO = 'L' AND X.DIA_AGENDA IS NOT NULL THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) QTDE_NEGATIVADOS_DATA,
       SUM(CASE WHEN X.DIA_AGENDA >= X.HOJE THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) T_QTDE_AGENDAMENTO_DATA,
       SUM(CASE WHEN X.DIA_AGENDA <= X.HOJE AND X.TIPO IN ('A', 'B') THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) T_FALTA_ATENDER,
       SUM(CASE WHEN X.DIA_AGENDA < X.HOJE THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) T_QTDE_ATRASADOS_DATA,
       SUM(CASE WHEN X.TIPO = 'L' AND X.DIA_AGENDA IS NOT NULL THEN 1 ELSE 0 END)
           OVER (PARTITION BY X.DATA_AGENDA_FILTRO) T_QTDE_NEGATIVADOS_DATA
  FROM (SELECT T.*, TRUNC(SYSDATE) HOJE, TRUNC(T.DATA_AGENDA) DIA_AGENDA,
               CASE WHEN T.DATA_AGENDA IS NULL OR TRUNC(T.DATA_AGENDA) <= TRUNC(SYSDATE) THEN TRUNC(SYSDATE)
                    ELSE TRUNC(T.DATA_AGENDA) END DATA_AGENDA_FILTRO
          FROM TABLE(ZENTA_CRM.PKG_AGENDA_CALLCENTER.PPL_CLIENTES_TELEMARKETING(:MEUS_CLIENTES,
                                                                               :P_TIPO_VISUALIZACAO,
                                                                               :P_DATA_INICIO_SEMANA)) T) X
 ORDER BY X.TIPO, X.DATA_AGENDA_ORDENACAO, X.NOME_FANTASIA
)SQL");

// Companies the user may work for, with how customers are named there.
inline const QString Q_Empresa = QStringLiteral(R"SQL(
SELECT E.CODIGO_EMPRESA,
       '(' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || ') ' || E.RAZAO_SOCIAL "Razão Social",
       NVL(P.TIPO_NOME_CLIENTE, 'F') TIPO_NOME_CLIENTE,
       CASE WHEN NVL(P.TIPO_NOME_CLIENTE, 'F') = 'R' THEN 'Razão Social' ELSE 'Nome Fantasia' END DESC_NOME_CLIENTE
  FROM ZENTA_FIS.EMPRESA E
  LEFT JOIN ZENTA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA
 WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
 ORDER BY E.CODIGO_EMPRESA
)SQL");

// Call-centre parameters of a company.
inline const QString Q_parametroCRM = QStringLiteral(R"SQL(
select p.visualizar_todos_clientes, p.permitir_salvar_ped_sem_fechar,
       p.id_tipo_ocorrenciacancelamento, nvl(p.tipo_visualizacao, 'T') tipo_visualizacao
  from zenta_crm.parametro_callcenter p
 where p.codigo_empresa = :p_codigo_empresa
)SQL");

// Whether the user may ask for credit analysis in a company.
inline const QString Q_ValidaUsuario = QStringLiteral(R"SQL(
SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM ZENTA_VEN.PARAMETROS P
 INNER JOIN ZENTA_VEN.PERMISSAO_ANALISE_CREDITO AC ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND AC.USUARIO = USER
)SQL");

// Today's orders of the company typed by the user that count as sales:
// every situation but cancelled ('C') and incomplete ('I').
inline const QString Q_CardHOJE = QStringLiteral(R"SQL(
SELECT V.SEQUENCIAL_PEDIDO, V.SITUACAO_PED_FILTRO, COUNT(*) OVER () TOTAL_VENDAS_DIA
  FROM (SELECT PED.SEQUENCIAL_PEDIDO,
               CASE WHEN PED.FECHADO = 1 AND PED.SITUACAO = 'E' AND NVL(ITE.QUANTIA_ITENS, 0) > 0
                         AND (MIX.PEDIDO_MIX = 0 OR (MIX.PEDIDO_MIX = 1 AND PED.FECHADO = 1))
                         AND (NVL(ITE.VALOR_TOTAL, 0) >= NVL(ECR.PEDIDO_MINIMO, 0) OR PRM.CORTE_AUTOMATICO_PEDIDO = 1)
                         THEN 'P'
                    WHEN PED.SITUACAO NOT IN ('C', 'F', 'R')
                         AND (PED.FECHADO = 0 OR NVL(ITE.QUANTIA_ITENS, 0) = 0
                              OR (NVL(ITE.VALOR_TOTAL, 0) < NVL(ECR.PEDIDO_MINIMO, 0) AND PRM.CORTE_AUTOMATICO_PEDIDO = 0)
                              OR PED.SITUACAO_SINTEGRA = 'N')
                         THEN 'I'
                    WHEN PED.SITUACAO = 'A' AND ITE.QUANTIA_ITENS = ITE.COUNT_EXPEDIDO THEN 'E'
                    WHEN PED.SITUACAO = 'A' AND (ITE.QUANTIDADE_EXPEDIDO <> 0 OR ITE.QUANTIDADE_PESO <> 0) THEN 'X'
                    WHEN PED.SITUACAO = 'A' THEN 'A'
                    WHEN PED.SITUACAO IN ('C', 'F', 'R') THEN PED.SITUACAO
               END SITUACAO_PED_FILTRO
          FROM ZENTA_VEN.PEDIDO PED
         INNER JOIN ZENTA_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE
         INNER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE
         INNER JOIN ZENTA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PED.SEQUENCIAL_TABELA_PRECO
         INNER JOIN ZENTA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PED.SEQUENCIAL_CONDICAO_PAGAMENTO
         INNER JOIN ZENTA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PED.SEQUENCIAL_CATEGORIA_PEDIDO
         INNER JOIN ZENTA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CLI.SEQUENCIAL_SITUACAO_CLIENTE
         INNER JOIN ZENTA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PED.ID_ESPECIE_COBRANCA
         INNER JOIN ZENTA_VEN.ENTIDADE ENR ON ENR.ID_ENTIDADE = REP.ID_ENTIDADE
         INNER JOIN ZENTA_VEN.ENTIDADE ENC ON ENC.ID_ENTIDADE = CLI.ID_ENTIDADE
          LEFT JOIN ZENTA_RH.FUNCIONARIO FUN ON FUN.ID_ENTIDADE = REP.ID_ENTIDADE AND FUN.USERNAME = USER
          LEFT JOIN ZENTA_VEN.ROMANEIO ROM ON ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO
          LEFT JOIN ZENTA_VEN.SECAO_COMERCIAL SEC ON SEC.ID_SECAO_COMERCIAL = PED.ID_SECAO_COMERCIAL
          LEFT JOIN ZENTA_VEN.PORTO POR ON POR.SEQUENCIAL_PORTO = PED.SEQUENCIAL_PORTO
          LEFT JOIN ZENTA_VEN.BOLETIM_PEDIDO_REFATURADO BPR ON BPR.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
          LEFT JOIN ZENTA_VEN.PARAMETROS PRM ON PRM.CODIGO_EMPRESA = PED.CODIGO_EMPRESA
          LEFT JOIN ZENTA_FIN.ESPECIE_COBRANCA_REPRES ECR
                 ON ECR.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE AND ECR.ID_ESPECIE_COBRANCA = PED.ID_ESPECIE_COBRANCA
          LEFT JOIN (SELECT IP.SEQUENCIAL_PEDIDO,
                            COUNT(*) QUANTIA_ITENS,
                            SUM(CASE WHEN IP.EXPEDIDO = 1 THEN 1 ELSE 0 END) COUNT_EXPEDIDO,
                            SUM(NVL(IP.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE_EXPEDIDO,
                            SUM(NVL(IP.QUANTIDADE_PESO, 0)) QUANTIDADE_PESO,
                            SUM(NVL(CASE WHEN IP.EXPEDIDO = 1 THEN
                                             CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'
                                                       AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                                       THEN NVL(NULLIF(IP.QUANTIDADE_PESO, 0), IP.QUANTIDADE * PR.PESO_LIQUIDO)
                                                  WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'
                                                       THEN NVL(NULLIF(IP.QUANTIDADE_EXPEDIDO, 0), IP.QUANTIDADE)
                                                  ELSE NVL(NULLIF(IP.QUANTIDADE_PESO, 0), IP.QUANTIDADE) END
                                         ELSE CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'
                                                        AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                                        THEN IP.QUANTIDADE * PR.PESO_LIQUIDO
                                                   WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN IP.QUANTIDADE
                                                   ELSE NVL(IP.QUANTIDADE, 0) END
                                     END * IP.VALOR_UNITARIO, 0)) VALOR_TOTAL
                       FROM ZENTA_VEN.ITEM_PEDIDO IP
                      INNER JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                      WHERE IP.SEQUENCIAL_PEDIDO IN (SELECT PH.SEQUENCIAL_PEDIDO
                                                       FROM ZENTA_VEN.PEDIDO PH
                                                      WHERE PH.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                                        AND PH.DATA_EMISSAO >= TRUNC(SYSDATE)
                                                        AND PH.DATA_EMISSAO < TRUNC(SYSDATE) + 1
                                                        AND PH.USUARIO_DIGITACAO = USER)
                      GROUP BY IP.SEQUENCIAL_PEDIDO) ITE ON ITE.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
          LEFT JOIN (SELECT T.SEQUENCIAL_TABELA_PRECO,
                            CASE WHEN T.VARIACAO_UNIDADE_VENDIDA = 0
                                      OR (T.TIPO_QTDE_NEGOCIADA <> 'P' AND T.VARIACAO_UNIDADE_VENDIDA = 1) THEN 0
                                 WHEN T.TIPO_QTDE_NEGOCIADA = 'P' AND T.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1
                            END PEDIDO_MIX
                       FROM ZENTA_VEN.TABELA_PRECO T) MIX ON MIX.SEQUENCIAL_TABELA_PRECO = PED.SEQUENCIAL_TABELA_PRECO
         WHERE PED.SEQUENCIAL_PEDIDO > 0
           AND PED.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PED.DATA_EMISSAO >= TRUNC(SYSDATE)
           AND PED.DATA_EMISSAO < TRUNC(SYSDATE) + 1
           AND PED.USUARIO_DIGITACAO = USER) V
 WHERE NVL(V.SITUACAO_PED_FILTRO, ' ') NOT IN ('C', 'I')
)SQL");

// The customer's billing kinds by card: a blocked customer who pays by card
// can still be served.
inline const QString Q_EspecieCartao = QStringLiteral(R"SQL(
SELECT E.TIPO
  FROM ZENTA_FIN.ESPECIE_COBRANCA_CLIENTE EC
  JOIN ZENTA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA
 WHERE E.TIPO = 'CT'
   AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE
)SQL");

// The agent who already served a schedule.
inline const QString Q_AgenteAtendimento = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ R.CODIGO_REPRESENTANTE, R.NOME_FANTASIA
  FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER A
  JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = A.ID_AGENTE_VENDAS
 WHERE A.ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER
)SQL");

// The service record of a call; the schedule served, when there is one,
// goes into the second form.
inline const QString Q_IniciaAtendimento = QStringLiteral(R"SQL(
INSERT /*PROG# 7507*/ INTO ZENTA_CRM.ATENDIMENTO_CALLCENTER
       (ID_ATENDIMENTO_CALLCENTER, CODIGO_EMPRESA, CODIGO_CLIENTE, ID_AGENTE_VENDAS, INICIO_ATENDIMENTO,
        NOME_CONTATO, TELEFONE)
VALUES (:ID_ATENDIMENTO_CALLCENTER, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :ID_AGENTE_VENDAS, :INICIO_ATENDIMENTO,
        :NOME_CONTATO, :TELEFONE)
)SQL");
// Differs from the form above only by ID_AGENDA_CALLCENTER, and that link is what marks a schedule
// as served. With a record written for schedule 51, Q_AgenteAtendimento finds its agent under 51,
// and the NOT EXISTS test in Q_ExcluiAgendasVencidas no longer lets schedule 51 be deleted as
// unserved. Using the first form for a scheduled call would leave the schedule looking open.
// Neither insert names FINAL_ATENDIMENTO; the end is written by a later update, and the pending
// one changes only a row whose end is still null.
inline const QString Q_IniciaAtendimentoAgenda = QStringLiteral(R"SQL(
INSERT /*PROG# 7507*/ INTO ZENTA_CRM.ATENDIMENTO_CALLCENTER
       (ID_ATENDIMENTO_CALLCENTER, CODIGO_EMPRESA, ID_AGENDA_CALLCENTER, CODIGO_CLIENTE, ID_AGENTE_VENDAS,
        INICIO_ATENDIMENTO, NOME_CONTATO, TELEFONE)
VALUES (:ID_ATENDIMENTO_CALLCENTER, :CODIGO_EMPRESA, :ID_AGENDA_CALLCENTER, :CODIGO_CLIENTE, :ID_AGENTE_VENDAS,
        :INICIO_ATENDIMENTO, :NOME_CONTATO, :TELEFONE)
)SQL");

// The customer's older schedules that were never served, except the one
// being served now.
inline const QString Q_ExcluiAgendasVencidas = QStringLiteral(R"SQL(
DELETE FROM zenta_crm.agenda_callcenter a
 WHERE a.codigo_cliente = :codigo_cliente
   AND a.data_agenda < SYSDATE
   AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t
                    WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)
   AND a.id_agenda_callcenter <> :id_agenda_callcenter
)SQL");

// The end of a call left open when the database was away, written once it
// is back (a call already ended keeps its end).
inline const QString Q_FinalAtendimentoPendente = QStringLiteral(R"SQL(
UPDATE ZENTA_CRM.ATENDIMENTO_CALLCENTER
   SET FINAL_ATENDIMENTO = SYSDATE
 WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER
   AND FINAL_ATENDIMENTO IS NULL
)SQL");

// The end of a call registered from the workbench.
inline const QString Q_FinalAtendimento = QStringLiteral(R"SQL(
UPDATE ZENTA_CRM.ATENDIMENTO_CALLCENTER
   SET FINAL_ATENDIMENTO = :FINAL_ATENDIMENTO
 WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER
)SQL");

} // namespace workbench::sql
