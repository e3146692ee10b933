# The schema loads on a fresh database with every table, view and sequence
# the module uses, and its keys behave as the ERP's do.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name schema)
load_db "$db"

expected_tables="zenta.clausula_in zenta.config_zenta zenta.empresas_permitidas
zenta_crm.agenda_callcenter zenta_crm.atendimento_callcenter zenta_crm.cliente_callcenter zenta_crm.historico_ocorrencia
zenta_crm.parametro_callcenter zenta_crm.parametro_categoria_pedido zenta_crm.temp_item_pedido zenta_crm.tipo_ocorrencia
zenta_fin.anexo_cliente zenta_fin.cep zenta_fin.cidade zenta_fin.cliente zenta_fin.cliente_representante
zenta_fin.cliente_tabela_preco zenta_fin.condicao_situacao zenta_fin.especie_cobranca zenta_fin.especie_cobranca_cliente
zenta_fin.especie_cobranca_repres zenta_fin.historico_bloqueio_cliente zenta_fin.indice zenta_fin.limite_solicitacao
zenta_fin.local_entrega zenta_fin.regiao_usuario zenta_fin.regiao_venda zenta_fin.relacionamento_titulo_receber
zenta_fin.representante zenta_fin.situacao_cliente zenta_fin.tipo_comissao zenta_fin.titulo_receber
zenta_fis.empresa zenta_fis.modalidade_frete_nfe zenta_fis.modelo_documento_efd
zenta_mat.estado zenta_mat.historico_bloqueio_material zenta_mat.integracao_api zenta_mat.integracao_log
zenta_mat.integracao_recurso zenta_mat.nota_saida zenta_mat.v_almoxarifado zenta_nfe.nota_fiscal
zenta_pcp.ordem_transferencia zenta_rh.funcionario
zenta_ven.boletim_ocorrencia_dev zenta_ven.boletim_pedido_refaturado zenta_ven.campanha_fifo
zenta_ven.campanha_fifo_representante zenta_ven.campanha_fifo_tabela_preco zenta_ven.categoria_pedido
zenta_ven.categoria_pedido_cliente zenta_ven.categoria_pedido_empresa zenta_ven.categoria_pedido_representante
zenta_ven.condicao_desconto zenta_ven.condicao_pagamento zenta_ven.entidade zenta_ven.historico_transacao_cartao
zenta_ven.item_distribuicao_pedido zenta_ven.item_grupo_icms zenta_ven.item_pedido zenta_ven.item_preco
zenta_ven.item_setup_entidade zenta_ven.linha_representante zenta_ven.motivo_autorizacao_pagamento
zenta_ven.motivo_cancelamento zenta_ven.notificacao_link_pagamento zenta_ven.ocorrencia_tabela_preco zenta_ven.parametros zenta_ven.parcela_condicao
zenta_ven.pedido zenta_ven.pedido_distribuicao_rede zenta_ven.permissao_analise_credito zenta_ven.porto
zenta_ven.produto zenta_ven.romaneio zenta_ven.secao_comercial zenta_ven.setup_entidade zenta_ven.tabela_preco
zenta_ven.tabela_preco_condicao zenta_ven.tabela_preco_regiao_venda zenta_ven.tabela_preco_representante
zenta_ven.telefone_entidade zenta_ven.v_tabela_preco_variacao zenta_ven.v_tabela_preco_variacao_fifo"
expected_sequences="zenta_crm.sq_agenda_callcenter zenta_crm.sq_atendimento_callcenter zenta_fin.sq_anexo_cliente
zenta_fin.sq_historico_bloqueio_cliente zenta_fin.sq_limite_solicitacao zenta_fin.sq_local_entrega zenta_mat.sq_integracao_log zenta_ven.sq_historico_transacao_cartao
zenta_ven.sq_item_pedido zenta_ven.sq_notificacao_link_pagamento zenta_ven.sq_pedido zenta_ven.sq_pedido_distribuicao_rede
zenta_ven.sq_telefone_entidade"

missing=$(for t in $expected_tables; do
    [ "$(q "$db" -c "SELECT to_regclass('$t') IS NOT NULL")" = t ] || echo "$t"
done)
check "every table and view exists" "" "$missing"
missing=$(for s in $expected_sequences; do
    [ "$(q "$db" -c "SELECT count(*) FROM pg_sequences WHERE schemaname || '.' || sequencename = '$s'")" = 1 ] || echo "$s"
done)
check "every sequence exists" "" "$missing"

# Oracle-like types: numbers numeric, dates oracle.date, texts varchar
odd=$(q "$db" -c "SELECT table_schema || '.' || table_name || '.' || column_name || ':' || data_type
                    FROM information_schema.columns
                   WHERE table_schema LIKE 'zenta%'
                     AND data_type NOT IN ('numeric', 'character varying', 'text', 'bytea')
                     AND NOT (domain_schema = 'oracle' AND domain_name = 'date')")
check "columns are numeric, oracle.date or varchar" "" "$odd"

# A delivery place still referenced by an order cannot be deleted.
out=$(q "$db" 2>&1 <<'SQL' || true
INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa');
INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0);
INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome) VALUES (1, 1, 'F', 'Agente'), (2, 100, 'J', 'Cliente');
INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia) VALUES (1, 1, 'Agente', 'Agente');
INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social, sequencial_situacao_cliente)
     VALUES (100, 2, 'J', '11222333000181', 'Cliente', 1);
INSERT INTO zenta_fin.local_entrega (sequencial_local_entrega, codigo_cliente) VALUES (7, 100);
INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_local_entrega, data_emissao) VALUES (1, '1', 1, 100, 1, 7, DATE '2026-12-15');
DELETE FROM zenta_fin.local_entrega WHERE sequencial_local_entrega = 7;
SQL
)
check "deleting a delivery place used by an order is refused" "1" "$(grep -c 'violates foreign key constraint' <<<"$out")"
check "the delivery place is still there" "1" "$(q "$db" -c 'SELECT count(*) FROM zenta_fin.local_entrega')"

# Deleting an order item takes its network distribution row with it.
q "$db" >/dev/null <<'SQL'
INSERT INTO zenta_ven.linha VALUES (1, 'L', 'Linha');
INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
                               codigo_unidade_medida, tipo_unidade_expedicao) VALUES (1, 10, 'Produto', 1, 10, 'UN', 'U');
INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida, quantidade)
     VALUES (1, 1, 1, 'U', 5);
INSERT INTO zenta_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, codigo_cliente_1, quantidade_1)
     VALUES (1, 1, 100, 5);
DELETE FROM zenta_ven.item_pedido WHERE sequencial_item_pedido = 1;
SQL
check "an item's distribution row goes with the item" "0" "$(q "$db" -c 'SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede')"
finish
