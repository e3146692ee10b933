# ZENTA_CRM: writing an order item (PKG_ATENDIMENTO_CALLCENTER.INCLUIR_ITEM_PEDIDO)
# with its refusals, and recording a call's outcome with the next call
# (PKG_HISTORICO_OCORRENCIA).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_atendimento)
fixture_db "$db"
q "$db" -c "SELECT teste.pedido(50, 100, 'E', 1), teste.pedido(51, 100, 'C', 1); SELECT setval('zenta_ven.sq_item_pedido', 500)" >/dev/null

# incluir PRODUCT TYPE PRICE QUANTITY [ORDER]: the module's 21 arguments
incluir() {
    refusal "$db" -c "CALL zenta_crm.pkg_atendimento_callcenter__incluir_item_pedido(1, $1, 1, 100, 1, TIMESTAMP '2026-12-16 00:00:00',
                        1, NULL, 1, ${5:-50}, NULL, '$2', 'N', $3, $4, 0, 'DV', 0, 0, 'obs', 0)"
}
check "an item is written with the table's price and minimum and the stock's average weight" \
      "ok|501 1 U 2.000 98.0000 100.0000 90.0000 12.0000 obs|1" \
      "$(incluir 1 U 98 2)|$(q "$db" -c "SELECT concat_ws(' ', sequencial_item_pedido, sequencial_produto, tipo_unidade_medida, quantidade,
                                   valor_unitario, valor_unitario_tabela, valor_unitario_minimo, peso_medio_estoque, observacao)
                                   FROM zenta_ven.item_pedido WHERE sequencial_pedido = 50")|$(q "$db" -c "SELECT quantidade_itens FROM zenta_ven.pedido WHERE sequencial_pedido = 50")"
check "the same product again updates its item" "ok|501 3.000" \
      "$(incluir 1 U 98 3)|$(q "$db" -c "SELECT string_agg(sequencial_item_pedido || ' ' || quantidade, ',') FROM zenta_ven.item_pedido WHERE sequencial_pedido = 50")"

# the quantity refusals start with the text the order entry looks for, the
# product code in the 11 characters after it
prefixo="ORA-20001: ATENÇÃO: A quantidade informada do produto"
quantity_refusal() {
    local msg; msg=$(incluir "$@")
    printf '%s|%s|%s' "${msg:0:53}" "$(printf '%s' "${msg:53:11}" | tr -cd '0-9')" "${msg:64}"
}
check "zero quantity" "$prefixo|1002| - Picanha deve ser maior que zero." "$(quantity_refusal 2 P 45 0)"
check "a fraction of a unit item" "$prefixo|1001| - Caixa de Leite deve ser um número inteiro de unidades." "$(quantity_refusal 1 U 100 1.5)"
check "more units than the stock available (automatic cuts)" \
      "$prefixo|1001| - Caixa de Leite (9) é maior que o saldo disponível em estoque (8)." "$(quantity_refusal 1 U 100 9)"
check "a weight item counted in pieces of average weight" \
      "$prefixo|1003| - Queijo Peça (6) é maior que o saldo disponível em estoque (5)." "$(quantity_refusal 3 P 40 18)"
check "other refusals" \
      "ORA-20001: O valor unitário do produto 1002 - Picanha deve ser maior que zero.|ORA-20001: O pedido 51 está cancelado e não pode receber itens.|ORA-20001: O produto 1004 - Carne sem Peso não está liberado na tabela de preço 1.|ORA-20001: Produto 99 não encontrado ou inativo." \
      "$(incluir 2 P 0 1)|$(incluir 2 P 45 1 51)|$(q "$db" -c "DELETE FROM zenta_ven.item_preco WHERE sequencial_produto = 4" >/dev/null; incluir 4 P 30 1)|$(incluir 99 U 1 1)"
check "refusals write nothing" "1" "$(q "$db" -c "SELECT count(*) FROM zenta_ven.item_pedido")"
q "$db" -c "UPDATE zenta_ven.parametros SET corte_automatico_pedido = 0"
check "without automatic cuts the stock does not refuse" "ok" "$(incluir 1 U 100 9)"

# occurrences: a type that schedules (3 days) and one that does not; the
# customer buys on Mondays at 08:30; today is Wednesday 16/12/2026
q "$db" >/dev/null <<'SQL'
INSERT INTO zenta_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, ocorrencia_venda, dias_agendamento) VALUES
 (1, 'Venda Realizada', 1, 1, 3), (9, 'Encerrou as atividades', 0, 0, NULL), (11, 'Cancelamento de Pedido', 0, 0, NULL);
INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas, inicio_atendimento)
VALUES (7, 1, 100, 1, TIMESTAMP '2026-12-16 09:50:00');
SQL
check "next call: type's days, then the customer's purchase weekday at its time, else 09:00" "2026-12-21 08:30:00|2026-12-19 09:00:00" \
      "$(q "$db" -c "UPDATE zenta_fin.cliente SET compra_seg = 1, compra_seg_horario = TIMESTAMP '2000-01-01 08:30:00' WHERE codigo_cliente = 100" \
                 -c "SELECT zenta_crm.pkg_historico_ocorrencia__retorna_data_agendamento(1, 100)" \
                 -c "SELECT zenta_crm.pkg_historico_ocorrencia__retorna_data_agendamento(1, 201)" | paste -sd'|')"
incluir_ocorrencia() {
    refusal "$db" -c "CALL zenta_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(7, $1, 'Cliente comprou', 1, 100, $2,
                        'Maria', '(19) 3333-0000', 50, 1, 0, $3, $4)"
}
check "a scheduling type records the occurrence and the next call" \
      "ok|1 50 Cliente comprou|2026-12-21 08:30:00 Maria 1" \
      "$(incluir_ocorrencia 1 NULL 0 0)|$(q "$db" -c "SELECT id_tipo_ocorrencia || ' ' || sequencial_pedido || ' ' || observacao FROM zenta_crm.historico_ocorrencia")|$(q "$db" -c "SELECT a.data_agenda || ' ' || a.nome_contato || ' ' || a.id_tipo_ocorrencia FROM zenta_crm.agenda_callcenter a JOIN zenta_crm.historico_ocorrencia h USING (id_agenda_callcenter)")"
check "a type that does not schedule; a refused closing adds the cancellation occurrence" "ok|3|1" \
      "$(incluir_ocorrencia 9 NULL 1 11)|$(q "$db" -c "SELECT count(*) FROM zenta_crm.historico_ocorrencia")|$(q "$db" -c "SELECT count(*) FROM zenta_crm.agenda_callcenter")"
check "a schedule in the past is refused" "ORA-20001: A data do agendamento (15/12/2026 10:00) não pode ser anterior à data atual." \
      "$(incluir_ocorrencia 1 "TIMESTAMP '2026-12-15 10:00:00'" 0 0)"
check "an unknown type is refused" "ORA-20001: Tipo de ocorrência 99 não encontrado ou inativo." "$(incluir_ocorrencia 99 NULL 0 0)"
finish
