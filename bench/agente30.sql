-- An agent of company 1 with thirty customers of its own, for the queue
-- benchmark on a large demo company (the demo's agents each have thousands):
-- agent 30, login VENDEDOR30 (no password over the socket), taking thirty of
-- agent 2's customers. Run once on a demo database as the superuser:
--   psql -d erp_bench160 -f bench/agente30.sql
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'VENDEDOR30') THEN CREATE ROLE "VENDEDOR30" LOGIN NOINHERIT; END IF;
END $$;
GRANT erp_passwordless TO "VENDEDOR30";
INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, ativa, data_cadastro, cidade, uf)
SELECT 30, 30, 'F', 'Agente de Trinta Clientes', 'Trinta', e.cpf_cnpj, 1, e.data_cadastro, e.cidade, e.uf FROM zenta_ven.entidade e WHERE e.id_entidade = 2
ON CONFLICT DO NOTHING;
INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, cgc_cpf, id_tipo_comissao, percentual_limite_pedido, ativo)
SELECT 30, 30, 'Agente de Trinta Clientes', 'Trinta', r.cgc_cpf, r.id_tipo_comissao, r.percentual_limite_pedido, 1 FROM zenta_fin.representante r WHERE r.codigo_representante = 2
ON CONFLICT DO NOTHING;
INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa, cargo, data_admissao, ativo)
SELECT 30, 'Agente de Trinta Clientes', 30, 'VENDEDOR30', 1, f.cargo, f.data_admissao, 1 FROM zenta_rh.funcionario f WHERE f.id_funcionario = 2
ON CONFLICT DO NOTHING;
INSERT INTO zenta.usuario_empresa (username, codigo_empresa) SELECT 'VENDEDOR30', 1 WHERE NOT EXISTS (SELECT 1 FROM zenta.usuario_empresa WHERE username = 'VENDEDOR30');
INSERT INTO zenta_fin.regiao_usuario (sequencial_regiao_venda, username) SELECT 1, 'VENDEDOR30' WHERE NOT EXISTS (SELECT 1 FROM zenta_fin.regiao_usuario WHERE username = 'VENDEDOR30');
-- the customers move from agent 2 to agent 30: thirty of its own
UPDATE zenta_fin.cliente_representante SET codigo_representante = 30
 WHERE codigo_representante = 2 AND data_exclusao IS NULL
   AND codigo_cliente IN (SELECT codigo_cliente FROM zenta_fin.cliente_representante WHERE codigo_representante = 2 AND data_exclusao IS NULL ORDER BY codigo_cliente LIMIT 30)
   AND NOT EXISTS (SELECT 1 FROM zenta_fin.cliente_representante x WHERE x.codigo_representante = 30);
