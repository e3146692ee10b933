-- A small company for the stored-routine tests: every figure is chosen so
-- that a wrong rule gives a different number.
--
-- Customers: 100 a single shop (limit 1000); network "Rede" with head office
-- 200 (limit 5000, per-order limit 800) and branches 201 and 202 (limit 300
-- each; 202 judged on its own figures). Products: 1 a box sold by unit
-- (12 kg, 100.00 a box), 2 meat sold by weight (45.00 a kg), 3 a cheese piece
-- sold by unit and priced by the kilo (3 kg, 40.00 a kg), 4 a weight product
-- registered without weight. Clock pinned to 2026-12-16 10:00.
CREATE SCHEMA teste;
INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social, nome_fantasia) VALUES (1, 'Empresa Teste Ltda', 'Empresa Teste');
INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0), (4, 'BLOQ', 'Bloqueado', 1);
INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome) VALUES
 (1, 1, 'F', 'Agente Um'), (100, 100, 'J', 'Loja Única'), (200, 200, 'J', 'Rede Matriz'),
 (201, 201, 'J', 'Rede Filial A'), (202, 202, 'J', 'Rede Filial B');
INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia) VALUES (1, 1, 'Agente Um', 'Agente Um');
INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, cgc_matriz, razao_social, nome_fantazia,
       sequencial_situacao_cliente, limite_credito, limite_pedido, ignorar_limite_credito_matriz, e_mail, fone) VALUES
 (100, 100, 'J', '11444777000161', NULL, 'Loja Única Ltda', 'Loja Única', 1, 1000, 0, 0, 'loja@example.com', '(19) 3333-0000'),
 (200, 200, 'J', '22333444000181', '22333444000181', 'Rede Ltda', 'Rede Matriz', 1, 5000, 800, 0, NULL, NULL),
 (201, 201, 'J', '22333444000262', '22333444000181', 'Rede Ltda', 'Rede Filial A', 1, 300, 0, 0, NULL, NULL),
 (202, 202, 'J', '22333444000343', '22333444000181', 'Rede Ltda', 'Rede Filial B', 1, 300, 0, 1, NULL, NULL);
INSERT INTO zenta_ven.linha VALUES (1, 'L1', 'Linha Um');
INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
       codigo_unidade_medida, codigo_unidade_peso, tipo_unidade_expedicao, peso_liquido, quantidade_embalagem) VALUES
 (1, 1001, 'Caixa de Leite', 1, 501, 'CX', NULL, 'U', 12, 12),
 (2, 1002, 'Picanha', 1, 502, 'KG', 'KG', 'P', 1.3, 1),
 (3, 1003, 'Queijo Peça', 1, 503, 'PC', 'KG', 'U', 3, 1),
 (4, 1004, 'Carne sem Peso', 1, 504, 'KG', 'KG', 'P', NULL, 1);
INSERT INTO zenta_ven.condicao_pagamento VALUES (1, 'AV', 'À Vista', 1, 0, 1);
INSERT INTO zenta_ven.parcela_condicao VALUES (1, 1, 0, 100);
INSERT INTO zenta_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, tipo_integracao_api, prec_acresc_pre_autorizado) VALUES
 (1, 'Boleto', 'BO', 0, 0), (4, 'Cartão Link', 'CT', 1, 10);
INSERT INTO zenta_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco) VALUES
 (1, 1, 'Tabela Um', 1, 'UN');
-- prices: box 100 (minimum 90), meat 45 (minimum 40, maximum 60), cheese 40, product 4 30
INSERT INTO zenta_ven.item_preco (id_item_preco, sequencial_tabela_preco, sequencial_produto, preco, preco_minimo, preco_maximo) VALUES
 (1, 1, 1, 100, 90, NULL), (2, 1, 2, 45, 40, 60), (3, 1, 3, 40, 36, 50), (4, 1, 4, 30, 27, 40);
-- stock in storehouse 1: 10 boxes (2 reserved), 50 kg of meat, 5 cheese pieces of 15 kg, none of product 4
INSERT INTO zenta_mat.almoxarifado VALUES (1, 1, 'Central', 1);
INSERT INTO zenta_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, codigo_material, quantidade, peso, quantidade_reservada) VALUES
 (1, 1, 501, 10, 120, 2), (1, 1, 502, 40, 50, 0), (1, 1, 503, 5, 15, 0);
INSERT INTO zenta_ven.parametros (codigo_empresa, corte_automatico_pedido, almoxarifado_padrao) VALUES (1, 1, 1);
INSERT INTO zenta_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo) VALUES (1, 1, 150);
INSERT INTO zenta_ven.motivo_cancelamento VALUES (3, 'Ocorrência sem Venda');

-- orders: key, customer, situation, species
CREATE FUNCTION teste.pedido(p_seq numeric, p_cliente numeric, p_situacao varchar, p_especie numeric) RETURNS void
LANGUAGE sql AS $$
    INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
           sequencial_tabela_preco, sequencial_condicao_pagamento, id_especie_cobranca, situacao, fechado, data_emissao)
    VALUES (p_seq, p_seq::text, 1, p_cliente, 1, 1, 1, p_especie, p_situacao, 1, DATE '2026-12-15')
$$;
-- items: key, order, product, type, quantity, price
CREATE FUNCTION teste.item(p_seq numeric, p_pedido numeric, p_produto numeric, p_tipo varchar, p_qtde numeric, p_preco numeric) RETURNS void
LANGUAGE sql AS $$
    INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
           quantidade, valor_unitario, valor_unitario_tabela)
    VALUES (p_seq, p_pedido, p_produto, p_tipo, p_qtde, p_preco, p_preco)
$$;
