#pragma once

// The statements of the store selection of an order distributed over the
// customer's network. The destination columns CODIGO_CLIENTE_n and
// QUANTIDADE_n of ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE are named only from a
// column number 1 to 50.

#include <QString>

namespace service::sql {

// The number of destination columns of a distribution row.
inline constexpr int kColunasDistribuicao = 50;

// "CODIGO_CLIENTE_n" / "QUANTIDADE_n"; any other number throws.
QString colunaCliente(int coluna);
QString colunaQuantidade(int coluna);

// The (store, column) pairs of the order: one row per destination column
// that holds a store on some distribution row of the order's items
// (:SEQUENCIAL_PEDIDO), columns CODIGO_CLIENTE and COLUNA; with porCliente,
// only the columns of the store :CODIGO_CLIENTE.
QString Q_LocalizaColuna(bool porCliente);

// The stores of the network of the order's customer (every customer whose
// CGC_MATRIZ is the customer's headquarters, or the customer's own CGC when
// it has none), each with the destination column it holds in the order, its
// latest blocking state and whether it is selected.
QString Q_RedesLojas();

// Every distribution row of the order's items goes.
inline const QString ApagaDistribuicao = QStringLiteral(R"SQL(
DELETE FROM ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE
 WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ZENTA_VEN.ITEM_PEDIDO I
                                   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)
)SQL");

// A distribution row for every item of the order that has none.
inline const QString InsereDistribuicao = QStringLiteral(R"SQL(
INSERT INTO ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)
SELECT ZENTA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO
  FROM ZENTA_VEN.ITEM_PEDIDO I
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND NOT EXISTS (SELECT 1 FROM ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D
                    WHERE D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)
)SQL");

// Column n of every distribution row of the order: the store :CODIGO_CLIENTE
// (its quantities emptied when the store is new in the column), or no store
// and no quantities.
QString ColocaLoja(int coluna, bool limpaQuantidades);
QString RetiraLoja(int coluna);

} // namespace service::sql
