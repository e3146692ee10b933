# ZENTA_VEN.PKG_PEDIDO: card pre-authorisation amount and the payment-link
# message, without a company in the session.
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
finish
