# ZENTA_FIN.PKG_CLIENTE: credit figures of a customer and of a store
# network, names and addresses, manual blocking and release.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_cliente)
fixture_db "$db"

blk() { q "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual($1)"; }
situacao() { q "$db" -c "SELECT sequencial_situacao_cliente FROM zenta_fin.cliente WHERE codigo_cliente = $1"; }
latest() {
    q "$db" -c "SELECT tipo || ' ' || sequencial_situacao_anterior || ' ' || usuario || ' ' || data FROM zenta_fin.historico_bloqueio_cliente
                 WHERE codigo_cliente = $1 ORDER BY data DESC, id_historico_bloqueio DESC LIMIT 1"
}

blk "100, 'CLIENTE NAO HABILITADO NO SITE DO SINTEGRA', 1, 'B', 1, 1"
check "a block is recorded with the previous situation, the login and the clock" "B 1 ERPADMIN 2026-12-16 10:00:00" \
      "$(latest 100 | sed "s/ $(q "$db" -c 'SELECT upper(session_user)') / ERPADMIN /")"
check "the blocked customer moves to a situation that blocks sales" "4" "$(situacao 100)"
blk "100, 'Títulos regularizados', 1, 'D', NULL, 1"
check "a release on the same second is the latest row (higher key)" "D" "$(latest 100 | cut -c1)"
check "the release restores the situation before the block" "1" "$(situacao 100)"
check "keys come from the sequence" "1 2" \
      "$(q "$db" -c "SELECT string_agg(id_historico_bloqueio::text, ' ' ORDER BY id_historico_bloqueio) FROM zenta_fin.historico_bloqueio_cliente")"

check "an unknown type is refused" \
      "ORA-20001: Tipo de bloqueio inválido (X): informe B para bloquear ou D para desbloquear." \
      "$(refusal "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(100, 'x', 1, 'X', 1, 1)")"
check "an unknown customer is refused" "ORA-20001: Cliente 999 não encontrado." \
      "$(refusal "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(999, 'x', 1, 'B', 1, 1)")"
check "refusals write nothing" "2" "$(q "$db" -c 'SELECT count(*) FROM zenta_fin.historico_bloqueio_cliente')"

# Credit. Shop 100: a title of 300 open, one of 200 settled late, a cheque
# of 50 waiting; orders: approved 2 boxes (200), a card order, an invoiced
# and a cancelled one. Network: branch 201 owes 400, branch 202 (judged
# alone) 100; orders: head office 1 box (100), branch 201 2 kg of meat (90),
# branch 202 3 boxes (300).
q "$db" >/dev/null <<'SQL'
INSERT INTO zenta_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, data_emissao,
       data_vencimento, valor, valor_recebido, data_baixa, situacao) VALUES
 (1, 1, 100, 'T1', DATE '2026-11-20', DATE '2026-12-06', 300, NULL, NULL, 'A'),
 (2, 1, 100, 'T2', DATE '2026-10-01', DATE '2026-11-01', 200, 200, DATE '2026-11-06', 'L'),
 (3, 1, 201, 'T3', DATE '2026-12-01', DATE '2026-12-30', 400, NULL, NULL, 'A'),
 (4, 1, 202, 'T4', DATE '2026-12-01', DATE '2026-12-30', 100, NULL, NULL, 'A'),
 (5, 1, 100, 'T5', DATE '2026-12-20', DATE '2027-01-20', 999, NULL, NULL, 'A');
INSERT INTO zenta_fin.cheque_pre (id_cheque_pre, codigo_empresa, codigo_cliente, numero_cheque, data_emissao, data_vencimento, valor) VALUES
 (1, 1, 100, 'CH1', DATE '2026-12-10', DATE '2026-12-28', 50);
SELECT teste.pedido(20, 100, 'A', 1), teste.pedido(21, 100, 'E', 4), teste.pedido(22, 100, 'F', 1), teste.pedido(23, 100, 'C', 1),
       teste.pedido(24, 200, 'A', 1), teste.pedido(25, 201, 'E', 1), teste.pedido(26, 202, 'A', 1);
SELECT teste.item(20, 20, 1, 'U', 2, 100), teste.item(21, 21, 1, 'U', 10, 100), teste.item(22, 22, 1, 'U', 10, 100),
       teste.item(23, 23, 1, 'U', 10, 100), teste.item(24, 24, 1, 'U', 1, 100), teste.item(25, 25, 2, 'P', 2, 45),
       teste.item(26, 26, 1, 'U', 3, 100);
SQL
figures() {
    q "$db" -c "SELECT zenta_fin.pkg_cliente__limite_credito($1) || ' ' || zenta_fin.pkg_cliente__valor_debito($1)
                       || ' ' || zenta_fin.pkg_cliente__pedidos_pendentes($1, 0, 0)"
}
check "single shop: own limit, titles and cheques owed today, unit items at quantity × price" "1000.00 350.00 200.00" "$(figures 100)"
check "network branch: the head office's limit, the network's debts and orders" "5000.00 400.00 190.00" "$(figures 201)"
check "network head office: the same figures" "5000.00 400.00 190.00" "$(figures 200)"
check "a branch that ignores the head office is judged alone" "300.00 100.00 300.00" "$(figures 202)"
check "the order being typed is left out" "0.00 200.00" \
      "$(q "$db" -c "SELECT zenta_fin.pkg_cliente__pedidos_pendentes(100, 1, 20) || ' ' || zenta_fin.pkg_cliente__pedidos_pendentes(100, 1)")"
check "a title's open value on an earlier date" "200.00 0.00 0" \
      "$(q "$db" -c "SELECT zenta_fin.pkg_titulo_receber__valor_aberto(2, DATE '2026-11-05') || ' ' || zenta_fin.pkg_titulo_receber__valor_aberto(2)
                          || ' ' || zenta_fin.pkg_cheque_pre__valor_aberto(1, DATE '2026-12-01')")"
check "average delay: settled 5 days late, open 10 days late" "7.5" "$(q "$db" -c "SELECT zenta_fin.pkg_cliente__media_dias_atraso(100, 'A')")"

# names and addresses
q "$db" -c "INSERT INTO zenta_mat.estado (uf, nome) VALUES ('SP', 'São Paulo');
            UPDATE zenta_fin.cliente SET endereco = 'Rua A', numero = '10', cidade = 'Campinas', uf = 'SP' WHERE codigo_cliente = 100;
            INSERT INTO zenta_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco, bairro)
            VALUES (5, 100, 'D1', 'Rua B', 'Centro')"
check "the delivery place, else the main address, labels of empty parts left out" \
      "D1 - Endereço: Rua B Bairro: Centro|Endereço: Rua A 10 Cidade: Campinas UF: SP|Endereço: Rua A 10 Cidade: Campinas UF: SP" \
      "$(q "$db" -c "SELECT zenta_fin.pkg_cliente__retorna_local_entrega(100, 5) || '|' || zenta_fin.pkg_cliente__retorna_local_entrega(100)
                          || '|' || zenta_fin.pkg_cliente__retorna_local_entrega(100, 999)")"
check "the name by the company's setting" "Loja Única|Loja Única Ltda" \
      "$(q "$db" -c "SELECT zenta_fin.pkg_cliente__retorna_nome_cliente(100, 1)" \
               -c "UPDATE zenta_ven.parametros SET tipo_nome_cliente = 'R'" -c "SELECT zenta_fin.pkg_cliente__retorna_nome_cliente(100, 1)" | paste -sd'|')"

# species of charge
q "$db" -c "INSERT INTO zenta_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (3, 'Dinheiro', 'DI'), (5, 'Cheque', 'CH');
            INSERT INTO zenta_ven.condicao_pagamento VALUES (2, '28', '28 Dias', 0, 28, 1);
            INSERT INTO zenta_ven.parcela_condicao VALUES (2, 1, 28, 100)"
check "cash on delivery only at sight, cheques only with a term, others with both" "1 0 0 1 1 1 0" \
      "$(q "$db" -c "SELECT string_agg(zenta_fin.pkg_especie_cobranca__especie_cobranca_permitida(e, c)::text, ' ' ORDER BY n)
                       FROM (VALUES (1, 3, 1), (2, 3, 2), (3, 5, 1), (4, 5, 2), (5, 1, 2), (6, 1, 0), (7, 99, 1)) v(n, e, c)")"
finish
