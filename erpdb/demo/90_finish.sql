-- Sequences continue after the demo rows; helpers go away.
SELECT setval('zenta_ven.sq_pedido', (SELECT COALESCE(max(sequencial_pedido), 0)::bigint + 1 FROM zenta_ven.pedido), false);
SELECT setval('zenta_ven.sq_item_pedido', (SELECT COALESCE(max(sequencial_item_pedido), 0)::bigint + 1 FROM zenta_ven.item_pedido), false);
SELECT setval('zenta_crm.sq_agenda_callcenter', (SELECT COALESCE(max(id_agenda_callcenter), 0)::bigint + 1 FROM zenta_crm.agenda_callcenter), false);
SELECT setval('zenta_crm.sq_atendimento_callcenter', (SELECT COALESCE(max(id_atendimento_callcenter), 0)::bigint + 1 FROM zenta_crm.atendimento_callcenter), false);
SELECT setval('zenta_crm.sq_historico_ocorrencia', (SELECT COALESCE(max(id_historico_ocorrencia), 0)::bigint + 1 FROM zenta_crm.historico_ocorrencia), false);
SELECT setval('zenta_fin.sq_historico_bloqueio_cliente', (SELECT COALESCE(max(id_historico_bloqueio), 0)::bigint + 1 FROM zenta_fin.historico_bloqueio_cliente), false);
SELECT setval('zenta_fin.sq_anexo_cliente', (SELECT COALESCE(max(id_anexo), 0)::bigint + 1 FROM zenta_fin.anexo_cliente), false);
DROP SCHEMA demo_gen CASCADE;
DO $$
DECLARE k record;
BEGIN
    FOR k IN SELECT * FROM demo_chave_estrangeira ORDER BY tabela::text, nome LOOP
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I %s', k.tabela, k.nome, k.definicao);
    END LOOP;
END
$$;
