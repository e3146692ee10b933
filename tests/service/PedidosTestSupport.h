#pragma once

// Orders of the customer of the customer fixture (10, "Mercado Um"): the
// company, an agent, a payment condition, products sold by unit and by
// weight with their stock, and helpers that write orders and items.

#include "CustomerTestSupport.h"

#include "platform/ui/GridView.h"

#include <QDate>
#include <QString>

namespace pedidostest {

// Products: 100 "Refrigerante" by unit, 2 kg each; 200 "Picanha" by weight,
// 1.25 kg a piece; 300 "Carvão" by unit without weight. Stock: plenty of 100
// and 200, none of 300. Condition 7 "30 dias"; agent 1.
inline void base(customertest::Fixture &f)
{
    f.db->exec(QStringLiteral(
        "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Teste Ltda');"
        "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome) VALUES (1, 1, 'F', 'Agente Um');"
        "INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)"
        "     VALUES (1, 1, 'Agente Um', 'Um');"
        "INSERT INTO zenta_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao)"
        "     VALUES (7, '30', '30 dias');"
        "INSERT INTO zenta_ven.linha VALUES (1, 'BEB', 'Bebidas');"
        "INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
        "       codigo_unidade_medida, tipo_unidade_expedicao, peso_liquido)"
        "     VALUES (1, 100, 'Refrigerante', 1, 100, 'UN', 'U', 2), (2, 200, 'Picanha', 1, 200, 'KG', 'P', 1.25),"
        "            (3, 300, 'Carvão', 1, 300, 'UN', 'U', 0);"
        "INSERT INTO zenta_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (1, 1, 'Central');"
        "INSERT INTO zenta_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, codigo_material, quantidade, peso)"
        "     VALUES (1, 1, 100, 500, 1000), (1, 1, 200, 80, 100);"));
}

// An order of the customer (or of another customer of the database).
inline void pedido(customertest::Fixture &f, int sequencial, const QString &situacao, const QDate &emissao,
                   const QDate &entrega = {}, int cliente = 10)
{
    f.db->exec(QStringLiteral("INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
                              " codigo_cliente, codigo_representante, sequencial_condicao_pagamento, data_emissao,"
                              " data_entrega, situacao, fechado) VALUES (%1, '%1', 1, %2, 1, 7, '%3', %4, '%5', 1)")
                   .arg(sequencial)
                   .arg(cliente)
                   .arg(emissao.toString(Qt::ISODate),
                        entrega.isValid() ? QLatin1Char('\'') + entrega.toString(Qt::ISODate) + QLatin1Char('\'')
                                          : QStringLiteral("NULL"),
                        situacao));
}

// An item of an order: product 1..3, 'U' or 'P', quantity and unit value.
inline void item(customertest::Fixture &f, int sequencial, int pedido, int produto, const QString &tipo,
                 double quantidade, double valor)
{
    f.db->exec(QStringLiteral("INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                              " sequencial_produto, tipo_unidade_medida, quantidade, valor_unitario)"
                              " VALUES (%1, %2, %3, '%4', %5, %6)")
                   .arg(sequencial)
                   .arg(pedido)
                   .arg(produto)
                   .arg(tipo)
                   .arg(quantidade)
                   .arg(valor));
}

// A click on the check box of the grid row whose `chave` column holds
// `valor`; false when the grid does not show that row.
inline bool clicaCaixa(platform::ui::GridView *g, const QString &caixa, const QString &chave, double valor)
{
    int coluna = -1;
    for (int s = 0; s < g->model()->columnCount(); ++s) {
        if (g->columnForSection(s) == g->column(caixa))
            coluna = s;
    }
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        if (g->value(g->filter()->mapToSource(g->model()->index(r, 0)).row(), chave).toDouble() == valor) {
            const QModelIndex celula = g->model()->index(r, coluna);
            g->scrollTo(celula);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
            return true;
        }
    }
    return false;
}

} // namespace pedidostest
