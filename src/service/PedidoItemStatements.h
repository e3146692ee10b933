#pragma once

#include <QString>

// The statements of the item detail dialog.
namespace service::sql {

// The stock the sales side may promise for one product: units and weight
// summed over the storehouses, up to 90 days ahead, within the FIFO campaign
// when there is one.
inline const QString Q_EstoqueVendas = QStringLiteral(R"SQL(
SELECT E.SEQUENCIAL_PRODUTO, SUM(E.QUANTIDADE) QTDE_DISPONIVEL_PRODUCAO, SUM(E.PESO) PESO_DISPONIVEL_PRODUCAO
  FROM TABLE(ZENTA_VEN.PKG_ESTOQUE_INTEGRADO.PPL_ESTOQUE_INTEGRADO(:CODIGO_EMPRESA, TRUNC(SYSDATE) + 90, 2,
                                                                   :SEQUENCIAL_PRODUTO, 0,
                                                                   NVL(:ID_CAMPANHA_FIFO, 0))) E
 WHERE E.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
 GROUP BY E.SEQUENCIAL_PRODUTO
)SQL");

// Weight per unit, billing unit and pieces per package of a product.
inline const QString Q_DadosProduto = QStringLiteral(R"SQL(
SELECT PR.PESO_LIQUIDO, NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_FATURAMENTO,
       PR.QUANTIDADE_EMBALAGEM
  FROM ZENTA_VEN.PRODUTO PR
 WHERE PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");

// With reserved stock in use: the average weight of the product's stock in
// the default storehouse (the sales parameters' default storehouse that is a
// storehouse of the company, 0 when none).
inline const QString Q_PesoMedioEstoque = QStringLiteral(R"SQL(
SELECT ZENTA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(:SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, SYSDATE,
           NVL((SELECT MIN(P.ALMOXARIFADO_PADRAO)
                  FROM ZENTA_VEN.PARAMETROS P
                 WHERE P.ALMOXARIFADO_PADRAO IN (SELECT A.CODIGO_ALMOXARIFADO
                                                   FROM ZENTA_MAT.V_ALMOXARIFADO A
                                                  WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA)), 0)) PESO_MEDIO
  FROM DUAL
)SQL");

// The product and line of a product code.
inline const QString Q_ProdutoPorCodigo = QStringLiteral(R"SQL(
SELECT PR.SEQUENCIAL_PRODUTO, PR.SEQUENCIAL_LINHA
  FROM ZENTA_VEN.PRODUTO PR
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
)SQL");

// The price proposed for the quantity becomes the item's minimum price in
// the working item list (nothing to do while the product is not there yet).
inline const QString Q_GravaPrecoMinimo = QStringLiteral(R"SQL(
UPDATE ZENTA_CRM.TEMP_ITEM_PEDIDO
   SET VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");

// The products of the loaded catalogue (in-clause list 12), for the product
// lookup.
inline const QString Q_PesquisaProduto = QStringLiteral(
    "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\"\n"
    "  FROM ZENTA_VEN.PRODUTO PR\n"
    " WHERE PR.SEQUENCIAL_PRODUTO IN (SELECT K.NUMERO FROM ZENTA.CLAUSULA_IN K WHERE K.CHAVE = 12)");

} // namespace service::sql
