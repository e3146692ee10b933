/*
 * Builds the text of two Oracle queries over the fifty store columns of an order's distribution,
 * generating the repeated columns, joins and sums in loops instead of writing them out. Both
 * queries take the distributed total from one helper, so the figure listed for an item and the
 * figure tested against its quantity are the same expression. Nothing is executed here: the
 * order's key stays a bind parameter for whoever opens the query.
 */
#include "order/DistribuicaoRedeStatements.h"

#include <QStringList>

namespace order::sql {

namespace {

// Has to agree with the numbered columns of PEDIDO_DISTRIBUICAO_REDE, since the loops name each
// column from 1 up to this value.
constexpr int kColunas = 50;
constexpr int kRazoesSociais = 15;

// NVL(D.QUANTIDADE_1, 0) + ... + NVL(D.QUANTIDADE_50, 0)
QString totalDistribuido()
{
    // In Oracle one null term makes a whole sum null, so each quantity becomes 0 first; an item
    // without a distribution row therefore totals 0. The sum carries no parentheses, which is
    // enough for the comparison below because + binds tighter than >.
    QStringList parcelas;
    for (int n = 1; n <= kColunas; ++n)
        parcelas << QStringLiteral("NVL(D.QUANTIDADE_%1, 0)").arg(n);
    return parcelas.join(QStringLiteral(" + "));
}

} // namespace

QString Q_ItemDistribuicaoRede()
{
    QStringList colunas, lojas;
    for (int n = 1; n <= kColunas; ++n) {
        const QString k = QString::number(n);
        // One arg call fills every %1, so n = 3 gives D.QUANTIDADE_3 and C3.NOME_FANTAZIA
        // NOME_FANTASIA_3. The table's column is spelled with a Z and the alias with an S.
        QString coluna = QStringLiteral("D.CODIGO_CLIENTE_%1, D.QUANTIDADE_%1, C%1.NOME_FANTAZIA NOME_FANTASIA_%1").arg(k);
        if (n <= kRazoesSociais)
            coluna += QStringLiteral(", C%1.RAZAO_SOCIAL RAZAO_SOCIAL_%1").arg(k);
        colunas << coluna;
        // Each store column joins CLIENTE under its own alias; the outer join keeps the item when
        // the column is null.
        lojas << QStringLiteral("  LEFT JOIN ZENTA_FIN.CLIENTE C%1 ON C%1.CODIGO_CLIENTE = D.CODIGO_CLIENTE_%1").arg(k);
    }
    return QStringLiteral("SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE, I.SEQUENCIAL_ITEM_PEDIDO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
                          "       ZENTA_VEN.PKG_ITEM_PEDIDO.PESO_ITEM(I.TIPO_UNIDADE_MEDIDA, I.EXPEDIDO, I.QUANTIDADE, I.QUANTIDADE_PESO,\n"
                          "                                           NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO)) PESO_ITEM,\n"
                          "       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ELSE NVL(I.QUANTIDADE_AUXILIAR, 0) END QUANTIDADE_ITEM,\n"
                          "       I.QUANTIDADE, CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UN' ELSE 'KG' END TIPO_UNIDADE_MEDIDA,\n"
                          "       ")
           + colunas.join(QStringLiteral(",\n       ")) + QStringLiteral(",\n       ") + totalDistribuido()
           + QStringLiteral(" TOTAL_DISTRIBUIDO\n"
                            "  FROM ZENTA_VEN.ITEM_PEDIDO I\n"
                            " INNER JOIN ZENTA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                            "  LEFT JOIN ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n")
           + lojas.join(u'\n')
           + QStringLiteral("\n WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
}

QString Q_DistribuicaoExcedida()
{
    QStringList quantidades;
    for (int n = 1; n <= kColunas; ++n)
        quantidades << QStringLiteral("NVL(D.QUANTIDADE_%1, 0)").arg(n);
    // The two-argument arg fills both %1 and the %2 in one pass. The LEAST test catches what the
    // total hides: for a quantity of 10, stores holding 12 and -2 total 10, yet the item is listed
    // because of the -2.
    return QStringLiteral("SELECT P.CODIGO_PRODUTO, P.DESCRICAO, NVL(I.QUANTIDADE, 0) QUANTIDADE, %1 TOTAL_DISTRIBUIDO\n"
                          "  FROM ZENTA_VEN.PEDIDO PE\n"
                          " INNER JOIN ZENTA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
                          " INNER JOIN ZENTA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                          " INNER JOIN ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
                          " WHERE PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                          "   AND NVL(PE.DISTRIBUICAO_REDE, 0) = 1\n"
                          "   AND (%1 > NVL(I.QUANTIDADE, 0) OR LEAST(%2) < 0)\n"
                          " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO")
        .arg(totalDistribuido(), quantidades.join(QStringLiteral(", ")));
}

} // namespace order::sql
