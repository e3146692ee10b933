#include "orderquery/ConsultaPedidoStatements.h"

#include <QStringList>

namespace orderquery::sql {

QString Q_ItemDistribuicaoRede()
{
    QStringList colunas, lojas, total;
    for (int n = 1; n <= 50; ++n) {
        const QString k = QString::number(n);
        colunas << QStringLiteral("D.CODIGO_CLIENTE_%1, D.QUANTIDADE_%1, C%1.NOME_FANTAZIA NOME_FANTASIA_%1").arg(k);
        lojas << QStringLiteral("  LEFT JOIN ZENTA_FIN.CLIENTE C%1 ON C%1.CODIGO_CLIENTE = D.CODIGO_CLIENTE_%1").arg(k);
        total << QStringLiteral("NVL(D.QUANTIDADE_%1, 0)").arg(k);
    }
    return QStringLiteral("SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE, I.SEQUENCIAL_ITEM_PEDIDO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
                          "       ZENTA_VEN.PKG_ITEM_PEDIDO.PESO_ITEM(I.TIPO_UNIDADE_MEDIDA, I.EXPEDIDO, I.QUANTIDADE, I.QUANTIDADE_PESO,\n"
                          "                                           NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO)) PESO_ITEM,\n"
                          "       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ELSE NVL(I.QUANTIDADE_AUXILIAR, 0) END QUANTIDADE_ITEM,\n"
                          "       I.QUANTIDADE, CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UN' ELSE 'KG' END TIPO_UNIDADE_MEDIDA,\n"
                          "       ")
           + colunas.join(QStringLiteral(",\n       ")) + QStringLiteral(",\n       ")
           + total.join(QStringLiteral(" + ")) + QStringLiteral(" TOTAL_DISTRIBUIDO\n"
                                                                  "  FROM ZENTA_VEN.ITEM_PEDIDO I\n"
                                                                  " INNER JOIN ZENTA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                                                  "  LEFT JOIN ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n")
           + lojas.join(u'\n')
           + QStringLiteral("\n WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
}

} // namespace orderquery::sql
