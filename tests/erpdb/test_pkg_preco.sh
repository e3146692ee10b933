# Price, promotion, stock and unit-count routines: ZENTA_VEN.PKG_TABELA_PRECO,
# PKG_PROMOCAO, PKG_ESTOQUE_INTEGRADO, PKG_ITEM_PRECO, PKG_ITEM_PEDIDO.PESO_MEDIO
# and ZENTA_MAT.PKG_SALDO_ESTOQUE.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_preco)
fixture_db "$db"

# price(table, product, condition, quantity, campaign) -> the columns the order entry reads
price() {
    q "$db" -c "SELECT concat_ws(' ', venda_liberada, preco_tabela, preco_minimo, preco_minimo_tabela, preco_maximo,
                                 preco_promocao, preco_fifo, preco_acordo, tabela_preco_base)
                  FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco($1, $2, 1, 100, $3, DATE '2026-12-16', 0, 0, 1, 1, 0, 0, $4, 0, $5)"
}
check "table price, minimum and maximum of the row" "1 45.0000 40.0000 40.0000 60.0000 0 0 45.0000 0" "$(price 1 2 1 0 0)"
check "no maximum on the table: the price plus half" "1 100.0000 90.0000 90.0000 150.0000 0 0 100.0000 0" "$(price 1 1 1 0 0)"
check "a product missing from the table may not be sold" "0 0 0 0 0 0 0 0 0" "$(price 1 99 1 0 0)"

# promotions: one for every agent below the minimum, one of agent 1 above it; agent 2 sees only the first
q "$db" -c "INSERT INTO zenta_ven.promocao VALUES
             (1, 1, 2, NULL, 38, DATE '2026-12-14', DATE '2026-12-20'),
             (2, 1, 2, 1, 42, DATE '2026-12-14', DATE '2026-12-20'),
             (3, 1, 1, NULL, 80, DATE '2026-12-01', DATE '2026-12-10')"
check "the agent's own promotion wins; an ended one is gone" "1|2|42.0000" \
      "$(q "$db" -c "SELECT count(*) FROM zenta_ven.pkg_promocao__ppl_promocao_representante(1, DATE '2026-12-16')" \
                 -c "SELECT id_promocao || '|' || preco_promocional FROM zenta_ven.pkg_promocao__ppl_promocao_representante(1, DATE '2026-12-16')" | paste -sd'|')"
check "a promotion below the minimum lowers the minimum to it" "38.0000 38.0000" \
      "$(q "$db" -c "SELECT preco_promocao || ' ' || preco_minimo FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(
                        1, 2, 1, 100, 1, DATE '2026-12-16', 0, 0, 2, 1, 0, 0, 0, 0, 0)")"
check "no promotion ever leaves a sellable price below the minimum" "0" \
      "$(q "$db" -c "SELECT count(*) FROM zenta_ven.promocao p,
                       LATERAL zenta_ven.pkg_tabela_preco__ppl_tabela_preco(p.sequencial_tabela_preco, p.sequencial_produto, 1, 100, 1,
                                DATE '2026-12-16', 0, 0, COALESCE(p.codigo_representante, 2), 1, 0, 0, 0, 0, 0) t
                      WHERE t.preco_promocao > 0 AND t.preco_promocao < t.preco_minimo")"

# quantity bands, the condition rule of a 'CA' table, a FIFO campaign, an agreement that adds its discount
q "$db" >/dev/null <<'SQL'
UPDATE zenta_ven.tabela_preco SET variacao_unidade_vendida = 1 WHERE sequencial_tabela_preco = 1;
UPDATE zenta_ven.item_preco SET faixa1 = 10, faixa2 = 30, vlr_desconto_faixa = 0, vlr_desconto_faixa2 = -5 WHERE id_item_preco = 1;
INSERT INTO zenta_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco, tabela_preco_base)
VALUES (2, 2, 'Tabela CA', 1, 'CA', 1);
INSERT INTO zenta_ven.item_preco (id_item_preco, sequencial_tabela_preco, sequencial_produto, preco, preco_minimo, desconto_concedido)
VALUES (10, 2, 2, 50, 44, 10);
INSERT INTO zenta_ven.tabela_preco_condicao (id_tabela_preco_condicao, sequencial_tabela_preco, sequencial_condicao_pagamento, acrescimo, tipo_regra, precisao)
VALUES (1, 2, 1, 3.333, 'P', 2);
INSERT INTO zenta_ven.campanha_fifo VALUES (7, 1, 'Queima', 1, DATE '2026-12-10', DATE '2026-12-31');
INSERT INTO zenta_ven.campanha_fifo_tabela_preco VALUES (7, 2);
INSERT INTO zenta_ven.item_campanha_fifo VALUES (7, 2, 39.5, 60);
INSERT INTO zenta_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_financeiro, desconto_financeiro_acrescido)
VALUES (1, 100, 2.5, 1);
SQL
check "quantity band: price and minimum of the band" "1 95.0000 85.0000 85.0000 150.0000 0 0 97.3750 0" "$(price 1 1 1 20 0)"
check "'CA' rule (rounded to its precision), discount granted, agreement, base table" "1 46.5030 40.9230 40.9230 69.7500 0 0 47.6655 1" \
      "$(price 2 2 1 0 0)"
check "a campaign ignores the rule and gives its price" "1 45.0000 39.6000 39.6000 67.5000 0 39.5000 45.0000 1" "$(price 2 2 1 0 7)"
check "the base table's price of the product" "2|45.0000|1" \
      "$(q "$db" -c "SELECT sequencial_produto_base || '|' || preco_base || '|' || numero_tabela_base FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(
                        2, 2, 1, 100, 1, DATE '2026-12-16', 0, 0, 1, 1, 0, 0, 0, 0, 0)")"
q "$db" -c "INSERT INTO zenta_ven.ocorrencia_tabela_preco VALUES (1, 1, DATE '2026-12-01', 'B', 'X', NULL);
            INSERT INTO zenta_mat.historico_bloqueio_material VALUES (1, 503, 'B', DATE '2026-12-01', NULL, NULL)"
check "a blocked table, a blocked material: not for sale" "0 0" \
      "$(q "$db" -c "SELECT (SELECT venda_liberada FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(1, 2, 1, 100, 1, NULL, 0, 0, 1, 1, 0, 0, 0, 0, 0))
                          || ' ' || (SELECT venda_liberada FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(2, 3, 1, 100, 1, NULL, 0, 0, 1, 1, 0, 0, 0, 0, 0))")"

# agreements: the shop's own; the head office's, extended to its network
q "$db" -c "INSERT INTO zenta_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, incluir_rede, desconto_promocional,
                   desconto_promocional_ate, desconto_especial) VALUES (2, 200, 1, 3, 5, 1.5)"
check "agreement discounts of a customer, of a network store, and none" "2.5000 0.0000 0.0000 0.0000|0.0000 3.0000 5.0000 1.5000|0 0 0 0" \
      "$(q "$db" -c "SELECT concat_ws(' ', zenta_ven.pkg_condicao_desconto__desconto_financeiro(1, 1, c, 1, 1),
                                      zenta_ven.pkg_condicao_desconto__desconto_promocional(1, 1, c, 1, 1),
                                      zenta_ven.pkg_condicao_desconto__desconto_promocional_ate(1, 1, c, 1, 1),
                                      zenta_ven.pkg_condicao_desconto__desconto_especial(1, 1, c, 1, 1))
                       FROM unnest(ARRAY[100, 201, 999]) c" | paste -sd'|')"

# stock
check "available stock of one material: balance less reserved" "1|501|8.000|120.000" \
      "$(q "$db" -c "SELECT sequencial_produto || '|' || codigo_material || '|' || qtde_disponivel_producao || '|' || peso_disponivel_producao
                       FROM zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 501, NULL)")"
check "a material without stock answers 0; the whole company in one call" "0|3" \
      "$(q "$db" -c "SELECT qtde_disponivel_producao FROM zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 504, NULL)" \
                 -c "SELECT count(*) FROM zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 0, NULL)" | paste -sd'|')"
check "called per row of a product list, each material's figures are the whole company's" "0" \
      "$(q "$db" -c "SELECT count(*) FROM zenta_ven.produto pr
                       CROSS JOIN LATERAL zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, pr.codigo_material, NULL) um
                       LEFT JOIN zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 0, 0, NULL) todos
                              ON todos.sequencial_produto = um.sequencial_produto
                      WHERE um.sequencial_produto = pr.sequencial_produto
                        AND (um.qtde_disponivel_producao, um.peso_disponivel_producao)
                            IS DISTINCT FROM (COALESCE(todos.qtde_disponivel_producao, 0), COALESCE(todos.peso_disponivel_producao, 0))")"
check "integrated stock: physical, for sale, one product, capped by a campaign" "10.000|8.000|3|40.000 50.000" \
      "$(q "$db" -c "SELECT sum(quantidade) FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, NULL, 1, 1, 0, 0)" \
                 -c "SELECT sum(quantidade) FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, NULL, 2, 1, 0, 0)" \
                 -c "SELECT count(*) FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, NULL, 2, 0, 0, 0)" \
                 -c "SELECT quantidade || ' ' || peso FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, NULL, 2, 0, 0, 7)" | paste -sd'|')"
q "$db" -c "UPDATE zenta_ven.item_campanha_fifo SET quantidade = 30"
check "the campaign's quantity caps the stock it sells" "30.000 37.500" \
      "$(q "$db" -c "SELECT quantidade || ' ' || peso FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, NULL, 2, 0, 0, 7)")"

# average weight and unit count: no division by zero for a product without weight
check "average weight: stock weight ÷ units, else registered weight, else 0" "12.0000|1.2500|3.0000|0" \
      "$(q "$db" -c "SELECT zenta_ven.pkg_item_pedido__peso_medio(1, 1, NULL, 0) || '|' || zenta_ven.pkg_item_pedido__peso_medio(2, 1, NULL, 1)
                          || '|' || zenta_ven.pkg_item_pedido__peso_medio(3, 2, NULL, 0) || '|' || zenta_ven.pkg_item_pedido__peso_medio(4, 1, NULL, 0)")"
check "a product without weight is valued and weighed at 0, not an error" "0.00|0.000" \
      "$(q "$db" -c "SELECT zenta_ven.pkg_item_pedido__valor_item('U', 'KG', 0, 3, NULL, NULL, NULL, 30)
                          || '|' || zenta_ven.pkg_item_pedido__peso_item('U', 0, 3, NULL, NULL)")"
check "unit count on a table: whole units, at least 1, 0 off the table" "0 1 3 0" \
      "$(q "$db" -c "SELECT concat_ws(' ', zenta_ven.pkg_item_preco__calcula_fator(1, 1, 0), zenta_ven.pkg_item_preco__calcula_fator(1, 2, 0.2),
                                      zenta_ven.pkg_item_preco__calcula_fator(1, 1, 2.6), zenta_ven.pkg_item_preco__calcula_fator(2, 1, 5))")"
finish
