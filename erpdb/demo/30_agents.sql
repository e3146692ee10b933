-- Sales agents: entity, agent record and employee record with the database
-- user each one logs in with (the login roles themselves are cluster-wide and
-- made by the generator script). Agent 11 left the company: inactive entity,
-- no login, still linked to a few customers.
CREATE TABLE demo_gen.agente (
    codigo int PRIMARY KEY, nome text, fantasia text, login text, regiao int, empresa int,
    cargo text, admissao int, reabrir int, cancelar int, liberar int, cadastro int, credito int, ativo int);
INSERT INTO demo_gen.agente VALUES
 (1, 'Ana Paula Ribeiro', 'Ana Paula', 'VENDEDOR1', 1, 1, 'Coordenadora de Televendas', 2900, 1, 1, 1, 1, 1, 1),
 (2, 'Carlos Eduardo Martins', 'Carlos Eduardo', 'VENDEDOR2', 1, 1, 'Operador de Televendas', 1500, 1, 0, 0, 1, 1, 1),
 (3, 'Fernanda Lima Zanetti', 'Fernanda', 'VENDEDOR3', 2, 1, 'Operadora de Televendas', 1200, 0, 0, 0, 0, 1, 1),
 (4, 'Ricardo Alves Bertolini', 'Ricardo', 'VENDEDOR4', 2, 1, 'Operador de Televendas', 800, 1, 1, 0, 1, 0, 1),
 (5, 'Juliana Costa Mendes', 'Juliana', 'VENDEDOR5', 3, 1, 'Operadora de Televendas', 650, 0, 0, 0, 0, 0, 1),
 (6, 'Marcos Vinícius Rocha', 'Marcos', 'VENDEDOR6', 4, 1, 'Operador de Televendas', 420, 0, 1, 0, 1, 0, 1),
 (7, 'Patrícia Gomes Andrade', 'Patrícia', 'VENDEDOR7', 5, 1, 'Operadora de Televendas', 300, 1, 0, 0, 0, 0, 1),
 (8, 'Rafael Nascimento Souza', 'Rafael', 'VENDEDOR8', 6, 1, 'Operador de Televendas', 150, 0, 0, 0, 0, 0, 1),
 (9, 'Camila Schmidt Kowalski', 'Camila', 'VENDEDOR9', 7, 2, 'Operadora de Televendas', 1900, 1, 1, 1, 1, 1, 1),
 (10, 'Gustavo Tonello Giacomelli', 'Gustavo', 'VENDEDOR10', 8, 2, 'Operador de Televendas', 700, 0, 0, 0, 1, 0, 1),
 (11, 'Roberto Dias Freitas', 'Roberto', NULL, 2, 1, 'Representante Comercial', 3600, 0, 0, 0, 0, 0, 0);

INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, ativa,
                                data_cadastro, cidade, uf, e_mail, fone, celular)
SELECT a.codigo, a.codigo, 'F', a.nome, a.fantasia, demo_gen.cpf(demo_gen.ri('cpf_agente', a.codigo, 100000000, 999999999)),
       a.ativo, demo_gen.today() - a.admissao,
       CASE a.empresa WHEN 1 THEN 'Campinas' ELSE 'Curitiba' END, CASE a.empresa WHEN 1 THEN 'SP' ELSE 'PR' END,
       lower(translate(split_part(a.nome, ' ', 1) || '.' || split_part(a.nome, ' ', 3), 'áíéúô', 'aieuo')) || '@sabordocampo.com.br',
       CASE a.empresa WHEN 1 THEN '(19) 3772-40' ELSE '(41) 3348-22' END || lpad((10 + a.codigo)::text, 2, '0'),
       demo_gen.fone(CASE a.empresa WHEN 1 THEN 19 ELSE 41 END, 990000000 + demo_gen.ri('cel_agente', a.codigo, 1000000, 9999999))
  FROM demo_gen.agente a;

INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, cgc_cpf, id_tipo_comissao,
                                     percentual_limite_pedido, desconto_promocional, desconto_concedido, desconto_especial, ativo)
SELECT a.codigo, a.codigo, a.nome, a.fantasia, e.cpf_cnpj, CASE WHEN a.codigo = 11 THEN 3 ELSE 1 END,
       CASE WHEN a.codigo IN (1, 9) THEN 15 ELSE 5 END, a.liberar, CASE WHEN a.codigo <= 4 THEN 1 ELSE 0 END, a.liberar, a.ativo
  FROM demo_gen.agente a JOIN zenta_ven.entidade e ON e.id_entidade = a.codigo;

INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa, cargo, data_admissao, ativo,
       permite_liberar_preco_venda, permite_reabrir_pedido, cancelar_pedido, visualiza_frete_pedido, visualizar_pedidos, visualiza_pedidos_usuario)
SELECT a.codigo, a.nome, a.codigo, a.login, a.empresa, a.cargo, demo_gen.today() - a.admissao, a.ativo,
       a.liberar, a.reabrir, a.cancelar, CASE WHEN a.codigo IN (1, 2, 9) THEN 1 ELSE 0 END,
       CASE WHEN a.codigo IN (1, 9) THEN 1 ELSE 0 END, CASE WHEN a.codigo IN (1, 9) THEN 0 ELSE 1 END
  FROM demo_gen.agente a;
-- employees without an agent record
INSERT INTO zenta_rh.funcionario (id_funcionario, nome, username, codigo_empresa, cargo, data_admissao, ativo)
VALUES (101, 'Sandra Moreira Campos', NULL, 1, 'Gerente Comercial', demo_gen.today() - 4100, 1),
       (102, 'Luiz Fernando Teixeira', NULL, 1, 'Analista de Crédito', demo_gen.today() - 2300, 1),
       (103, 'Elaine Cardoso Pinto', NULL, 1, 'Supervisora de Expedição', demo_gen.today() - 1800, 1);

INSERT INTO zenta.usuario_empresa (username, codigo_empresa)
SELECT a.login, a.empresa FROM demo_gen.agente a WHERE a.login IS NOT NULL
UNION ALL SELECT 'VENDEDOR1', 2;

INSERT INTO zenta_fin.regiao_usuario (sequencial_regiao_venda, username)
SELECT a.regiao, a.login FROM demo_gen.agente a WHERE a.login IS NOT NULL
UNION SELECT r, 'VENDEDOR1' FROM generate_series(1, 6) r;

INSERT INTO zenta_ven.setup_entidade (id_setup_entidade, username, descricao)
SELECT a.codigo, a.login, 'Permissões de ' || a.fantasia FROM demo_gen.agente a WHERE a.login IS NOT NULL;
INSERT INTO zenta_ven.item_setup_entidade (id_item_setup_entidade, id_setup_entidade, id_tipo_entidade, permissao_full, permissao_cadastro)
SELECT a.codigo * 10 + 1, a.codigo, 1, CASE WHEN a.codigo IN (1, 9) THEN 1 ELSE 0 END, a.cadastro
  FROM demo_gen.agente a WHERE a.login IS NOT NULL;

INSERT INTO zenta_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito)
SELECT a.empresa, a.login, a.credito FROM demo_gen.agente a WHERE a.login IS NOT NULL AND a.codigo <> 8;

-- every agent sells every line; the Northeast agent sells no fresh meat
INSERT INTO zenta_ven.linha_representante (sequencial_linha, codigo_representante)
SELECT l.sequencial_linha, a.codigo FROM demo_gen.agente a, zenta_ven.linha l
 WHERE NOT (a.codigo = 8 AND l.sequencial_linha IN (3, 4));

INSERT INTO zenta_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo, padrao)
SELECT a.codigo, e.id, e.minimo, CASE WHEN e.id = 1 THEN 1 ELSE 0 END
  FROM demo_gen.agente a,
       (VALUES (1, 400.00), (2, 400.00), (3, 150.00), (4, 250.00), (5, 600.00), (6, 150.00)) e(id, minimo);

INSERT INTO zenta_ven.categoria_pedido_representante (codigo_representante, sequencial_categoria_pedido, "default")
SELECT a.codigo, c.c, CASE WHEN c.c = 1 THEN 1 ELSE 0 END
  FROM demo_gen.agente a, (VALUES (1), (3), (5)) c(c)
UNION ALL SELECT a.codigo, 2, 0 FROM demo_gen.agente a WHERE a.codigo IN (1, 2, 9)
UNION ALL SELECT 1, 6, 0;

-- Sales parameters and call-centre parameters of the two companies
INSERT INTO zenta_ven.parametros (codigo_empresa, tipo_nome_cliente, ativar_controle_anali_credito, corte_automatico_pedido,
       habilita_criterio_faturamento, consulta_sintegra, consulta_sintegra_raruduva, utiliza_frete_pedido, almoxarifado_padrao,
       layout_exportacao_dados, busca_especie_cobranca_venda, id_especie_cobranca_padrao, tabela_preco_descentralizada,
       item_pedido_abaixo_tabela, dias_maximo_entrega, utiliza_estoque_reservado, frete_padrao, versao_xml_nfe,
       filtro_categoria_pedido, filtro_digitacao_pedido) VALUES
 (1, 'F', 1, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 15, 0, 0, '4.00', 0, 'N'),
 (2, 'R', 0, 0, 0, 1, 0, 0, 2, 1, 1, 1, 1, 0, 10, 0, 0, '4.00', 2, 'N');

INSERT INTO zenta_crm.parametro_callcenter (codigo_empresa, visualizar_todos_clientes, permitir_salvar_ped_sem_fechar,
       id_tipo_ocorrenciacancelamento, id_tipo_ocorrencia_venda, tipo_visualizacao, sequencial_tabela_preco,
       sequencial_categoria_pedido, sequencial_condicao_pagamento, id_especie_cobranca) VALUES
 (1, 1, 0, 11, 1, 'T', NULL, 1, 5, 1),
 (2, 0, 1, 11, 1, 'T', NULL, 1, 5, 1);
-- a call of the softphone not answered or busy proposes "Telefone Não Atende"
UPDATE zenta_crm.parametro_callcenter SET id_tipo_ocorrencia_nao_atendida = 7;
INSERT INTO zenta_crm.parametro_categoria_pedido VALUES (1, 1), (1, 3), (1, 5), (2, 1), (2, 3);
