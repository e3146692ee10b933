#pragma once

// The statements of the write of an order item: the working list of a new
// order (ZENTA_CRM.TEMP_ITEM_PEDIDO), the order's items and the server
// routine that writes one, and the distribution row of an item of a network
// order.

#include <QString>
#include <QStringList>

namespace order::sql::item {

// The working row of a product: changed when it is there, added otherwise.
inline const QString kAtualizaTemp = QStringLiteral(R"SQL(
UPDATE ZENTA_CRM.TEMP_ITEM_PEDIDO
   SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_TOTAL = :VALOR_TOTAL,
       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, OBSERVACAO = :OBSERVACAO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");
inline const QString kInsereTemp = QStringLiteral(R"SQL(
INSERT INTO ZENTA_CRM.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, MODO_EMBARQUE,
                                        TIPO_UNIDADE_MEDIDA, VALOR_TOTAL, ID_CAMPANHA_FIFO, OBSERVACAO)
VALUES (:SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO, :MODO_EMBARQUE,
        :TIPO_UNIDADE_MEDIDA, :VALOR_TOTAL, :ID_CAMPANHA_FIFO, :OBSERVACAO)
)SQL");

// The server routine that writes an item into the order (it changes the
// order's row of the product in place when there is one).
inline const QString kIncluirItemPedido = QStringLiteral(R"SQL(
BEGIN
  ZENTA_CRM.PKG_ATENDIMENTO_CALLCENTER.INCLUIR_ITEM_PEDIDO(
      :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :CODIGO_CLIENTE,
      :SEQUENCIAL_CONDICAO_PAGAMENTO, :DATA_EMISSAO, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,
      :CODIGO_REPRESENTANTE, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO_FATURAMENTO, :TIPO_UNIDADE_MEDIDA,
      :MODO_EMBARQUE, :VALOR_UNITARIO, :QUANTIDADE, :ACRESCIMO_DESCONTO, :TIPO_ACRESCIMO_DESCONTO,
      :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :OBSERVACAO, :ID_CAMPANHA_FIFO);
END;
)SQL");

// "Edit": an order item changed in place by product.
inline const QString kAtualizaItemPedido = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.ITEM_PEDIDO
   SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,
       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, OBSERVACAO = :OBSERVACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");

inline const QString kSequencialItem = QStringLiteral(R"SQL(
SELECT I.SEQUENCIAL_ITEM_PEDIDO
  FROM ZENTA_VEN.ITEM_PEDIDO I
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");

inline const QString kRemoveItemTemp = QStringLiteral(
    "DELETE FROM ZENTA_CRM.TEMP_ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
inline const QString kRemoveItemPedido = QStringLiteral(
    "DELETE FROM ZENTA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
inline const QString kContaItensPedido = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.PEDIDO P
   SET QUANTIDADE_ITENS = (SELECT COUNT(*) FROM ZENTA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");
inline const QString kRemoveProdutoTemp = QStringLiteral(R"SQL(
DELETE FROM ZENTA_CRM.TEMP_ITEM_PEDIDO
 WHERE SEQUENCIAL_PRODUTO = (SELECT MAX(P.SEQUENCIAL_PRODUTO) FROM ZENTA_VEN.PRODUTO P
                              WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)
)SQL");

// The distribution row of an item of a network order: kept when it exists,
// otherwise a copy of the stores of another item of the order (none when
// the order has no distribution yet).
inline const QString kMantemDistribuicao = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE
   SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
)SQL");

inline QString insereDistribuicao()
{
    QStringList colunas;
    QStringList origem;
    for (int loja = 1; loja <= 50; ++loja) {
        colunas << QStringLiteral("CODIGO_CLIENTE_%1").arg(loja);
        origem << QStringLiteral("D.CODIGO_CLIENTE_%1").arg(loja);
    }
    return QStringLiteral("INSERT INTO ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
                          "SEQUENCIAL_ITEM_PEDIDO, %1)\n"
                          "SELECT ZENTA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, %2\n"
                          "  FROM DUAL\n"
                          "  LEFT JOIN (SELECT D.*\n"
                          "               FROM ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
                          "              INNER JOIN ZENTA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO\n"
                          "              WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                          "                AND D.SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO\n"
                          "              ORDER BY D.ID_PEDIDO_DISTRIBUICAO_REDE\n"
                          "              FETCH FIRST 1 ROWS ONLY) D ON 1 = 1")
        .arg(colunas.join(QStringLiteral(", ")), origem.join(QStringLiteral(", ")));
}

} // namespace order::sql::item
