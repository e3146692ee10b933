/*
 * Builds the SQL text that reads and changes which store sits in which destination column of an
 * order. Column names come from colunaCliente and colunaQuantidade, which share one range check,
 * and a single pair query turns the wide rows into (store, column) rows for both look-ups. Nothing
 * is executed here: the caller binds :SEQUENCIAL_PEDIDO and, where it appears, :CODIGO_CLIENTE.
 */
#include "service/AtendimentoRedeStatements.h"

#include "platform/data/DatabaseError.h"

#include <QStringList>

namespace service::sql {

namespace {

// A column name cannot be a bound parameter, so the number is checked before it becomes part of
// the text: 1 and 50 pass, 0 and 51 throw.
int valida(int coluna)
{
    if (coluna < 1 || coluna > kColunasDistribuicao)
        throw platform::data::DatabaseError(QStringLiteral("Coluna de distribuição inválida: %1").arg(coluna));
    return coluna;
}

const QString kItensDoPedido = QStringLiteral(
    " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ZENTA_VEN.ITEM_PEDIDO I\n"
    "                                   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n");

// Every (store, column) pair of the order's distribution rows.
QString paresDoPedido();

} // namespace

QString colunaCliente(int coluna)
{
    return QStringLiteral("CODIGO_CLIENTE_%1").arg(valida(coluna));
}

QString colunaQuantidade(int coluna)
{
    return QStringLiteral("QUANTIDADE_%1").arg(valida(coluna));
}

namespace {
// Each distribution row is crossed with the numbers 1 to 50 and the CASE picks the matching
// column, so number 2 yields D.CODIGO_CLIENTE_2. DISTINCT folds a store repeated over several
// items. The text ends inside its WHERE clause, which lets Q_LocalizaColuna append a further AND.
QString paresDoPedido()
{
    QStringList numeros;
    QStringList casos;
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        numeros << QStringLiteral("SELECT %1 COLUNA FROM DUAL").arg(n);
        casos << QStringLiteral("WHEN %1 THEN D.%2").arg(n).arg(colunaCliente(n));
    }
    return QStringLiteral(
        "SELECT DISTINCT X.CODIGO_CLIENTE, X.COLUNA\n"
        "  FROM (SELECT N.COLUNA, CASE N.COLUNA %1 END CODIGO_CLIENTE\n"
        "          FROM ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
        "         INNER JOIN ZENTA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO\n"
        "         CROSS JOIN (%2) N\n"
        "         WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X\n"
        " WHERE X.CODIGO_CLIENTE IS NOT NULL\n")
        .arg(casos.join(QLatin1Char(' ')), numeros.join(QStringLiteral(" UNION ALL ")));
}
} // namespace

QString Q_LocalizaColuna(bool porCliente)
{
    QString sql = paresDoPedido();
    if (porCliente)
        sql += QStringLiteral("   AND X.CODIGO_CLIENTE = :CODIGO_CLIENTE\n");
    return sql + QStringLiteral(" ORDER BY X.COLUNA\n");
}

// MIN gives a store that holds several columns one row, under the lowest: columns 7 and 3 show as
// 3. COUNT OVER skips nulls, so every row carries the number of selected stores. A tie on the
// latest blocking date goes to the highest id, and a customer without history counts as 'D'.
QString Q_RedesLojas()
{
    return QStringLiteral(
               "SELECT CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END SELECIONADO,\n"
               "       CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END OLD_SELECAO,\n"
               "       COUNT(L.COLUNA) OVER () QTDE_ADICIONADA,\n"
               "       L.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL,\n"
               "       NVL(B.TIPO, 'D') SITUACAO_CLIENTE,\n"
               "       CASE WHEN NVL(B.TIPO, 'D') = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END DESCRICAO_SIT_CLIENTE\n"
               "  FROM ZENTA_VEN.PEDIDO P\n"
               " INNER JOIN ZENTA_FIN.CLIENTE O ON O.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
               " INNER JOIN ZENTA_FIN.CLIENTE C ON C.CGC_MATRIZ = NVL(O.CGC_MATRIZ, O.CGC)\n"
               "  LEFT JOIN (SELECT Y.CODIGO_CLIENTE, MIN(Y.COLUNA) COLUNA\n"
               "               FROM (%1) Y\n"
               "              GROUP BY Y.CODIGO_CLIENTE) L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
               "  LEFT JOIN ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE B\n"
               "    ON B.ID_HISTORICO_BLOQUEIO =\n"
               "       (SELECT MAX(H.ID_HISTORICO_BLOQUEIO) FROM ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"
               "         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
               "           AND H.DATA = (SELECT MAX(H2.DATA) FROM ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2\n"
               "                          WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))\n"
               " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
               " ORDER BY L.COLUNA NULLS LAST, C.RAZAO_SOCIAL, C.CODIGO_CLIENTE\n")
        .arg(paresDoPedido());
}

// Only updates, so an item without a distribution row is not reached until InsereDistribuicao has
// given it one. ColocaLoja(3, true) sets CODIGO_CLIENTE_3 and empties QUANTIDADE_3; with false the
// quantities stay.
QString ColocaLoja(int coluna, bool limpaQuantidades)
{
    QString sets = colunaCliente(coluna) + QStringLiteral(" = :CODIGO_CLIENTE");
    if (limpaQuantidades)
        sets += QStringLiteral(", ") + colunaQuantidade(coluna) + QStringLiteral(" = NULL");
    return QStringLiteral("UPDATE ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE\n   SET ") + sets + QLatin1Char('\n') + kItensDoPedido;
}

QString RetiraLoja(int coluna)
{
    return QStringLiteral("UPDATE ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE\n   SET ") + colunaCliente(coluna) +
           QStringLiteral(" = NULL, ") + colunaQuantidade(coluna) + QStringLiteral(" = NULL\n") + kItensDoPedido;
}

} // namespace service::sql
