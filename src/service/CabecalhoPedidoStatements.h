#pragma once

// The statements of the order header (the data module holds the order's own
// datasets), named after what they answer, and the small look-ups built on
// them.

#include "platform/data/Query.h"

#include <QString>

namespace service::sql {

// Whether the order row exists.
inline const QString PedidoGravado = QStringLiteral(R"SQL(
SELECT 1 FROM ZENTA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQ_PEDIDO
)SQL");

// The customers of an agent, for the customer of a shipment note.
inline const QString PesquisaClienteRemessa = QStringLiteral(R"SQL(
SELECT C.CODIGO_CLIENTE "Código", C.RAZAO_SOCIAL "Razão Social", C.NOME_FANTAZIA "Nome Fantasia"
  FROM ZENTA_FIN.CLIENTE C
 INNER JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
 WHERE CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
 ORDER BY C.RAZAO_SOCIAL
)SQL");

// Commission composition of an agent (Q_Representante).
inline const QString Q_Representante = QStringLiteral(R"SQL(
SELECT T.COMPOSICAO
  FROM ZENTA_FIN.REPRESENTANTE R
 INNER JOIN ZENTA_FIN.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO
 WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
)SQL");

// Commission composition of the agent whose entity is the customer's
// (Q_ClienteSintegra).
inline const QString Q_ClienteSintegra = QStringLiteral(R"SQL(
SELECT T.COMPOSICAO
  FROM ZENTA_FIN.CLIENTE C
 INNER JOIN ZENTA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = C.ID_ENTIDADE
 INNER JOIN ZENTA_FIN.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
)SQL");

// Instalments of a payment condition.
inline const QString ParcelasCondicao = QStringLiteral(R"SQL(
SELECT 1 FROM ZENTA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO
)SQL");

// Whether the customer's entity and the agent's are active (ATIVA of the
// entity each one points to; 0 when there is none), read together.
inline const QString EntidadesAtivas = QStringLiteral(R"SQL(
SELECT NVL((SELECT E.ATIVA
              FROM ZENTA_FIN.CLIENTE C
             INNER JOIN ZENTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NVL(C.ID_ENTIDADE, 0)
             WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE), 0) CLIENTE_ATIVO,
       NVL((SELECT E.ATIVA
              FROM ZENTA_FIN.REPRESENTANTE R
             INNER JOIN ZENTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NVL(R.ID_ENTIDADE, 0)
             WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE), 0) AGENTE_ATIVO
  FROM DUAL
)SQL");

// The customer's default species of charge that the condition allows.
inline const QString EspeciePadraoCliente = QStringLiteral(R"SQL(
SELECT EC.ID_ESPECIE_COBRANCA
  FROM ZENTA_FIN.ESPECIE_COBRANCA_CLIENTE EC
 WHERE EC.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND EC.PADRAO = 1
   AND ZENTA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(EC.ID_ESPECIE_COBRANCA,
                                                                :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1
 ORDER BY EC.ID_ESPECIE_COBRANCA
)SQL");

} // namespace service::sql

namespace service {

// The first column of the first row of a statement with one parameter
// (null when there is no row).
inline QVariant primeiroValor(const QString &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    platform::data::Query q;
    q.setSql(sql);
    for (const auto &[nome, valor] : parametros)
        q.paramByName(nome).setValue(valor);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

inline QString composicaoComissaoDoAgente(double agente)
{
    return primeiroValor(sql::Q_Representante, {{QStringLiteral("CODIGO_REPRESENTANTE"), agente}}).toString();
}

inline QString composicaoComissaoDoCliente(double cliente)
{
    return primeiroValor(sql::Q_ClienteSintegra, {{QStringLiteral("CODIGO_CLIENTE"), cliente}}).toString();
}

inline bool condicaoTemParcelas(double condicao)
{
    return !primeiroValor(sql::ParcelasCondicao, {{QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao}}).isNull();
}

struct EntidadesAtivas
{
    bool cliente = false;
    bool agente = false;
};

inline EntidadesAtivas entidadesAtivas(double cliente, double agente)
{
    platform::data::Query q;
    q.setSql(sql::EntidadesAtivas);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(agente);
    q.open();
    return {q.fieldByName(QStringLiteral("CLIENTE_ATIVO")).asInteger() != 0,
            q.fieldByName(QStringLiteral("AGENTE_ATIVO")).asInteger() != 0};
}

inline double especiePadraoDoCliente(double cliente, double condicao)
{
    return primeiroValor(sql::EspeciePadraoCliente, {{QStringLiteral("CODIGO_CLIENTE"), cliente},
                                                     {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao}})
        .toDouble();
}

} // namespace service
