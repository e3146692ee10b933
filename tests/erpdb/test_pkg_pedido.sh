# ZENTA_VEN.PKG_PEDIDO: card pre-authorisation amount and the payment-link
# message (without a company in the session), order validation, store-network
# distribution, cancellation and due dates.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_pedido)
fixture_db "$db"

# Order 10 (card): 2 boxes at 100.00, 2.5 kg of meat at 45.00, 2 cheese
# pieces of 3 kg at 40.00 a kg, and a cancelled box -> 200 + 112.50 + 240 = 552.50.
# Order 11 (card): only boxes, nothing priced by the kilo. Order 12: boleto.
q "$db" >/dev/null <<'SQL'
SELECT teste.pedido(10, 100, 'E', 4), teste.pedido(11, 100, 'E', 4), teste.pedido(12, 100, 'E', 1);
SELECT teste.item(1, 10, 1, 'U', 2, 100), teste.item(2, 10, 2, 'P', 2.5, 45), teste.item(3, 10, 3, 'U', 2, 40),
       teste.item(4, 10, 1, 'U', 1, 100), teste.item(5, 11, 1, 'U', 3, 100.005), teste.item(6, 12, 2, 'P', 1, 45);
UPDATE zenta_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = 4;
UPDATE zenta_ven.pedido SET url_link = 'http://127.0.0.1:1/link/abc' WHERE sequencial_pedido = 10;
SQL
amount() { q "$db" -c "SELECT COALESCE(zenta_ven.pkg_pedido__busca_valor_pre_autorizacao($1)::text, 'null')"; }

check "order value: unit items by quantity, weight and kilo-priced pieces by weight" "552.50" \
      "$(q "$db" -c 'SELECT zenta_ven.pkg_pedido__valor_pedido(10)')"
check "an item priced by the kilo adds the species' margin before it is computed" "607.75" "$(amount 10)"
q "$db" -c "CALL zenta_ven.pkg_pedido__atualiza_perc_pre_autorizacao(10); CALL zenta_ven.pkg_pedido__atualiza_perc_pre_autorizacao(11)"
check "the percentage is stored on the order" "10.0000 0.0000" \
      "$(q "$db" -c "SELECT string_agg(perc_pre_autorizacao::text, ' ' ORDER BY sequencial_pedido) FROM zenta_ven.pedido WHERE sequencial_pedido IN (10, 11)")"
check "the amount with the stored percentage" "607.75" "$(amount 10)"
check "unit items only: exact amount, rounded to cents" "300.02" "$(amount 11)"
check "an unknown order has no amount" "null" "$(amount 999)"
check "recomputing an unknown order is no error" "ok" "$(refusal "$db" -c 'CALL zenta_ven.pkg_pedido__atualiza_perc_pre_autorizacao(999)')"
q "$db" -c "UPDATE zenta_ven.item_pedido SET expedido = 1,
                   quantidade_peso = CASE sequencial_item_pedido WHEN 2 THEN 2.6 WHEN 3 THEN 6.2 END WHERE sequencial_pedido = 10;
            CALL zenta_ven.pkg_pedido__atualiza_perc_pre_autorizacao(10)"
check "once shipped the weight is known: no margin, shipped weights valued" "565.00" "$(amount 10)"

# the link message
q "$db" -c "CALL zenta_ven.pkg_pedido__inserir_notificacao_link_pgto(10); CALL zenta_ven.pkg_pedido__inserir_notificacao_link_pgto(10)"
check "one message per link, to the customer's address, with the link" \
      "1|loja@example.com|http://127.0.0.1:1/link/abc|P|t" \
      "$(q "$db" -c "SELECT count(*) OVER (), e_mail, url_link, situacao, mensagem LIKE '%pedido 10 de Empresa Teste: http://127.0.0.1:1/link/abc'
                       FROM zenta_ven.notificacao_link_pagamento")"
check "an order without a link is refused" "ORA-20001: O pedido 11 não possui link de pagamento." \
      "$(refusal "$db" -c 'CALL zenta_ven.pkg_pedido__inserir_notificacao_link_pgto(11)')"
check "an unknown order is refused" "ORA-20001: Pedido 999 não encontrado." \
      "$(refusal "$db" -c 'CALL zenta_ven.pkg_pedido__inserir_notificacao_link_pgto(999)')"

# Validation. Order 30: one box of 100 on boleto (agent's minimum order 150)
# of the shop; order 31: no items; order 32: two boxes.
q "$db" >/dev/null <<'SQL'
SELECT teste.pedido(30, 100, 'E', 1), teste.pedido(31, 100, 'E', 1), teste.pedido(32, 100, 'E', 1), teste.pedido(33, 100, 'F', 1);
SELECT teste.item(30, 30, 1, 'U', 1, 100), teste.item(32, 32, 1, 'U', 2, 100), teste.item(33, 33, 1, 'U', 2, 100);
UPDATE zenta_ven.parametros SET corte_automatico_pedido = 0;
SQL
validar() { q "$db" -c "SELECT COALESCE(zenta_ven.pkg_pedido__validar_pedido($1, ${2:-0}), 'null')"; }
check "a complete order may be closed" "null" "$(validar 32)"
check "below the agent's minimum order without automatic cuts: incomplete" "SETAR_INCOMPLETO" "$(validar 30)"
check "answering alone writes nothing; with 1 the order is marked open" "1|SETAR_INCOMPLETO|0" \
      "$(q "$db" -c "SELECT fechado FROM zenta_ven.pedido WHERE sequencial_pedido = 30" \
                 -c "SELECT zenta_ven.pkg_pedido__validar_pedido(30, 1)" -c "SELECT fechado FROM zenta_ven.pedido WHERE sequencial_pedido = 30" | paste -sd'|')"
q "$db" -c "UPDATE zenta_ven.parametros SET corte_automatico_pedido = 1"
check "with automatic cuts the minimum order does not hold it" "null" "$(validar 30)"
check "an order without items is refused" "O pedido 31 não possui itens." "$(validar 31)"
check "an invoiced order is refused" "O pedido 33 está faturado e não pode ser fechado." "$(validar 33)"
q "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(100, 'Cheque devolvido', 1, 'B', NULL, 1)"
check "a blocked customer is refused" "O cliente 100 - Loja Única Ltda está bloqueado." "$(validar 32)"
check "a card order of a blocked customer is not" "null" "$(validar 11)"
q "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(100, 'Regularizado', 1, 'D', NULL, 1)"

# Network distribution. Order 40 of the head office: 10 boxes (3 to store
# 201, 7 to store 202) and 4 kg of meat (all to store 201); column 3 names
# the head office with nothing for it.
q "$db" >/dev/null <<'SQL'
SELECT teste.pedido(40, 200, 'E', 1);
UPDATE zenta_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = 40;
SELECT teste.item(40, 40, 1, 'U', 10, 100), teste.item(41, 40, 2, 'P', 4, 45);
INSERT INTO zenta_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,
       codigo_cliente_1, quantidade_1, codigo_cliente_2, quantidade_2, codigo_cliente_3, quantidade_3)
VALUES (1, 40, 201, 3, 202, 7, 200, NULL), (2, 41, 201, 4, 202, 0, 200, NULL);
SELECT setval('zenta_ven.sq_pedido', 1000), setval('zenta_ven.sq_item_pedido', 1000);
SQL
lojas() {
    q "$db" -c "SELECT COALESCE(string_agg(p.numero_pedido || ':' || p.codigo_cliente || ':' || p.situacao || ':'
                                          || (SELECT string_agg(i.sequencial_produto || 'x' || i.quantidade, ',' ORDER BY i.sequencial_produto)
                                                FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido),
                                          ' ' ORDER BY p.numero_pedido), 'none')
                  FROM zenta_ven.pedido p WHERE p.sequencial_pedido_origem = 40"
}
gera() { q "$db" -c "CALL zenta_ven.pkg_pedido__gera_pedido_distribuicao_rede(40)"; }
q "$db" -c "UPDATE zenta_ven.pedido SET distribuicao_rede = 0 WHERE sequencial_pedido = 40"; gera
check "an order not distributed generates nothing" "none" "$(lojas)"
q "$db" -c "UPDATE zenta_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = 40"; gera
expected="40-1:201:E:1x3.000,2x4.000 40-2:202:E:1x7.000"
check "one store order per store with quantity, its items at the quantity sent" "$expected" "$(lojas)"
gera
check "a second call changes nothing" "$expected|2|3" \
      "$(lojas)|$(q "$db" -c "SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido_origem = 40")|$(q "$db" -c "SELECT count(*) FROM zenta_ven.item_pedido i JOIN zenta_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_pedido_origem = 40")"
q "$db" -c "UPDATE zenta_ven.pedido SET situacao = 'A' WHERE numero_pedido = '40-2'"
check "undoing refuses when a store order is approved" "ORA-20001: O pedido 40-2 da loja 202 já foi aprovado; a distribuição do pedido não pode ser desfeita.|$expected" \
      "$(refusal "$db" -c 'CALL zenta_ven.pkg_pedido__desfaz_pedido_distrib_rede(40)')|$(lojas | sed 's/40-2:202:A/40-2:202:E/')"
q "$db" -c "UPDATE zenta_ven.pedido SET situacao = 'E' WHERE numero_pedido = '40-2'; CALL zenta_ven.pkg_pedido__desfaz_pedido_distrib_rede(40)"
check "undoing deletes the store orders" "none" "$(lojas)"
gera
check "and they can be generated again" "$expected" "$(lojas | sed 's/40-[0-9]*:/&/g')"

# Cancellation
cancelar() { refusal "$db" -c "CALL zenta_ven.pkg_pedido__cancelar($1, TIMESTAMP '2026-12-16 10:00:00', ${2:-3})"; }
check "an invoiced order is refused" "ORA-20001: O pedido 33 já foi faturado e não pode ser cancelado." "$(cancelar 33)"
q "$db" -c "INSERT INTO zenta_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, codigo_cliente, data_emissao)
            VALUES (1, 1, 501, 32, 100, DATE '2026-12-16')"
check "an order with an outgoing invoice is refused" "ORA-20001: O pedido 32 já foi faturado e não pode ser cancelado." "$(cancelar 32)"
check "a missing reason is refused" "ORA-20001: Informe o motivo do cancelamento do pedido." "$(cancelar 30 99)"
check "the order and its store orders are cancelled" "ok|C 3 2026-12-16 10:00:00|C C" \
      "$(cancelar 40)|$(q "$db" -c "SELECT situacao || ' ' || sequencial_motivo_cancelamento || ' ' || data_cancelamento FROM zenta_ven.pedido WHERE sequencial_pedido = 40")|$(q "$db" -c "SELECT string_agg(situacao, ' ') FROM zenta_ven.pedido WHERE sequencial_pedido_origem = 40")"
check "cancelling again changes nothing" "ok" "$(cancelar 40)"
check "the invoiced order is untouched" "F" "$(q "$db" -c "SELECT situacao FROM zenta_ven.pedido WHERE sequencial_pedido = 33")"

# Due dates: 28/35 days from a delivery on Friday 18/12/2026, weekends moved to Monday
q "$db" -c "INSERT INTO zenta_ven.condicao_pagamento VALUES (3, '2835', '28/35 Dias', 0, 31, 1);
            INSERT INTO zenta_ven.parcela_condicao VALUES (3, 1, 28, 50), (3, 2, 36, 50)"
check "due dates of the instalments" "15/01/2027, 25/01/2027" \
      "$(q "$db" -c "SELECT zenta_ven.pkg_pedido__vencimento_titulos(DATE '2026-12-18', 3, 1)")"
finish
