-- Products of a food distributor: meat, cold cuts and cheese sold by weight,
-- groceries, dairy, frozen food and drinks sold by unit (box, bale, piece),
-- some pieces sold by unit but priced by the kilo. Stock per storehouse,
-- price tables of every kind, promotions and a FIFO campaign.
--
-- kind: P weight item (price per kg), U unit item (price per unit),
--       K piece sold by unit and priced by the kilo (weight unit KG)
CREATE TABLE demo_gen.produto_base (
    n serial, nome text, linha int, kind text, unidade text, pack text, peso numeric, emb int, preco numeric, forma text);
INSERT INTO demo_gen.produto_base (nome, linha, kind, unidade, pack, peso, emb, preco, forma) VALUES
 ('Picanha Bovina Resfriada', 3, 'P', 'KG', 'Peça', 1.3, 1, 79.90, 'N'),
 ('Alcatra Bovina Resfriada', 3, 'P', 'KG', 'Peça', 4.5, 1, 42.90, 'N'),
 ('Contrafilé Bovino Resfriado', 3, 'P', 'KG', 'Peça', 5.0, 1, 46.50, 'N'),
 ('Fraldinha Bovina Resfriada', 3, 'P', 'KG', 'Peça', 1.6, 1, 39.90, 'N'),
 ('Maminha Bovina Resfriada', 3, 'P', 'KG', 'Peça', 1.4, 1, 41.90, 'N'),
 ('Costela Bovina Janela', 3, 'P', 'KG', 'Peça', 7.0, 1, 24.90, 'B'),
 ('Acém Bovino Congelado', 3, 'P', 'KG', 'Peça', 8.0, 1, 27.90, 'B'),
 ('Patinho Bovino Resfriado', 3, 'P', 'KG', 'Peça', 4.2, 1, 38.50, 'N'),
 ('Coxão Mole Bovino Resfriado', 3, 'P', 'KG', 'Peça', 6.5, 1, 39.50, 'N'),
 ('Cupim Bovino Resfriado', 3, 'P', 'KG', 'Peça', 3.0, 1, 34.90, 'N'),
 ('Músculo Bovino Congelado', 3, 'P', 'KG', 'Peça', 3.5, 1, 26.90, 'B'),
 ('Lombo Suíno Congelado', 4, 'P', 'KG', 'Peça', 3.2, 1, 22.90, 'N'),
 ('Pernil Suíno sem Osso', 4, 'P', 'KG', 'Peça', 5.5, 1, 19.90, 'N'),
 ('Costela Suína Congelada', 4, 'P', 'KG', 'Peça', 2.8, 1, 21.50, 'N'),
 ('Bisteca Suína Congelada', 4, 'P', 'KG', 'Caixa', 10.0, 1, 17.90, 'B'),
 ('Linguiça Toscana Granel', 4, 'P', 'KG', 'Caixa', 5.0, 1, 16.90, 'N'),
 ('Panceta Suína Resfriada', 4, 'P', 'KG', 'Peça', 2.5, 1, 24.50, 'N'),
 ('Frango Inteiro Congelado', 5, 'P', 'KG', 'Caixa', 18.0, 1, 9.90, 'B'),
 ('Coxa e Sobrecoxa de Frango Congelada', 5, 'P', 'KG', 'Caixa', 20.0, 1, 11.50, 'B'),
 ('Peito de Frango com Osso Congelado', 5, 'P', 'KG', 'Caixa', 20.0, 1, 13.90, 'B'),
 ('Filé de Peito de Frango IQF', 5, 'U', 'CX', 'Caixa 12x1kg', 12.0, 12, 199.00, 'N'),
 ('Asa de Frango Congelada', 5, 'P', 'KG', 'Caixa', 18.0, 1, 15.90, 'B'),
 ('Queijo Mussarela', 2, 'K', 'PC', 'Peça ~4kg', 4.0, 1, 36.90, 'N'),
 ('Queijo Prato', 2, 'K', 'PC', 'Peça ~3kg', 3.0, 1, 39.90, 'N'),
 ('Queijo Parmesão Curado', 2, 'P', 'KG', 'Peça', 5.5, 1, 74.90, 'N'),
 ('Queijo Provolone', 2, 'P', 'KG', 'Peça', 1.2, 1, 64.90, 'N'),
 ('Presunto Cozido sem Capa', 1, 'K', 'PC', 'Peça ~3,5kg', 3.5, 1, 28.90, 'N'),
 ('Apresuntado', 1, 'K', 'PC', 'Peça ~3,7kg', 3.7, 1, 19.90, 'N'),
 ('Mortadela Tradicional', 1, 'K', 'PC', 'Peça ~5kg', 5.0, 1, 14.90, 'N'),
 ('Mortadela Defumada', 1, 'P', 'KG', 'Peça', 4.5, 1, 17.50, 'N'),
 ('Salame Italiano', 1, 'P', 'KG', 'Peça', 0.9, 1, 69.90, 'N'),
 ('Peito de Peru Defumado', 1, 'K', 'PC', 'Peça ~2,5kg', 2.5, 1, 54.90, 'N'),
 ('Bacon Manta Defumado', 1, 'P', 'KG', 'Peça', 3.0, 1, 32.90, 'N'),
 ('Linguiça Calabresa Defumada', 1, 'U', 'CX', 'Caixa 10x2,5kg', 25.0, 10, 389.00, 'N'),
 ('Salsicha Hot Dog', 1, 'U', 'CX', 'Caixa 4x3kg', 12.0, 4, 119.00, 'N'),
 ('Presunto Fatiado', 1, 'U', 'CX', 'Caixa 20x200g', 4.0, 20, 129.00, 'N'),
 ('Mortadela Fatiada', 1, 'U', 'CX', 'Caixa 20x200g', 4.0, 20, 79.00, 'N'),
 ('Leite UHT Integral', 2, 'U', 'CX', 'Caixa 12x1L', 12.4, 12, 57.90, 'N'),
 ('Leite UHT Desnatado', 2, 'U', 'CX', 'Caixa 12x1L', 12.4, 12, 59.90, 'N'),
 ('Requeijão Cremoso', 2, 'U', 'CX', 'Caixa 24x200g', 4.8, 24, 139.00, 'N'),
 ('Manteiga com Sal', 2, 'U', 'CX', 'Caixa 20x200g', 4.0, 20, 189.00, 'N'),
 ('Iogurte Natural Integral', 2, 'U', 'CX', 'Caixa 24x170g', 4.1, 24, 62.00, 'N'),
 ('Creme de Leite', 2, 'U', 'CX', 'Caixa 27x200g', 5.4, 27, 81.00, 'N'),
 ('Leite Condensado', 2, 'U', 'CX', 'Caixa 27x395g', 10.7, 27, 159.00, 'N'),
 ('Queijo Ralado', 2, 'U', 'CX', 'Caixa 20x50g', 1.0, 20, 72.00, 'N'),
 ('Margarina com Sal', 2, 'U', 'CX', 'Caixa 12x500g', 6.0, 12, 84.00, 'N'),
 ('Arroz Branco Tipo 1', 6, 'U', 'FD', 'Fardo 6x5kg', 30.0, 6, 159.00, 'N'),
 ('Arroz Parboilizado Tipo 1', 6, 'U', 'FD', 'Fardo 6x5kg', 30.0, 6, 149.00, 'N'),
 ('Feijão Carioca Tipo 1', 6, 'U', 'FD', 'Fardo 10x1kg', 10.0, 10, 79.00, 'N'),
 ('Feijão Preto Tipo 1', 6, 'U', 'FD', 'Fardo 10x1kg', 10.0, 10, 84.00, 'N'),
 ('Óleo de Soja', 6, 'U', 'CX', 'Caixa 20x900ml', 18.0, 20, 139.00, 'N'),
 ('Açúcar Cristal', 6, 'U', 'FD', 'Fardo 6x5kg', 30.0, 6, 119.00, 'N'),
 ('Café Torrado e Moído', 6, 'U', 'CX', 'Caixa 20x500g', 10.0, 20, 359.00, 'N'),
 ('Macarrão Espaguete com Ovos', 6, 'U', 'FD', 'Fardo 20x500g', 10.0, 20, 69.00, 'N'),
 ('Farinha de Trigo Especial', 6, 'U', 'FD', 'Fardo 10x1kg', 10.0, 10, 54.00, 'N'),
 ('Molho de Tomate Tradicional', 6, 'U', 'CX', 'Caixa 24x340g', 8.2, 24, 52.00, 'N'),
 ('Extrato de Tomate', 6, 'U', 'CX', 'Caixa 24x340g', 8.2, 24, 76.00, 'N'),
 ('Sal Refinado Iodado', 6, 'U', 'FD', 'Fardo 10x1kg', 10.0, 10, 22.00, 'N'),
 ('Milho Verde em Conserva', 6, 'U', 'CX', 'Caixa 24x200g', 4.8, 24, 74.00, 'N'),
 ('Ervilha em Conserva', 6, 'U', 'CX', 'Caixa 24x200g', 4.8, 24, 66.00, 'N'),
 ('Azeite de Oliva Extra Virgem', 6, 'U', 'CX', 'Caixa 12x500ml', 6.0, 12, 398.00, 'N'),
 ('Vinagre de Álcool', 6, 'U', 'CX', 'Caixa 12x750ml', 9.0, 12, 28.00, 'N'),
 ('Maionese Tradicional', 6, 'U', 'CX', 'Caixa 12x500g', 6.0, 12, 89.00, 'N'),
 ('Farinha de Mandioca Torrada', 6, 'U', 'FD', 'Fardo 10x1kg', 10.0, 10, 69.00, 'N'),
 ('Batata Pré-Frita Congelada', 7, 'U', 'CX', 'Caixa 6x2kg', 12.0, 6, 149.00, 'N'),
 ('Hambúrguer Bovino', 7, 'U', 'CX', 'Caixa 36x56g', 2.0, 36, 59.00, 'N'),
 ('Pão de Queijo Congelado', 7, 'U', 'CX', 'Caixa 10x1kg', 10.0, 10, 179.00, 'N'),
 ('Lasanha à Bolonhesa', 7, 'U', 'CX', 'Caixa 12x600g', 7.2, 12, 165.00, 'N'),
 ('Empanado de Frango', 7, 'U', 'CX', 'Caixa 12x300g', 3.6, 12, 99.00, 'N'),
 ('Pizza Mussarela Congelada', 7, 'U', 'CX', 'Caixa 10x460g', 4.6, 10, 129.00, 'N'),
 ('Refrigerante Cola', 8, 'U', 'FD', 'Fardo 6x2L', 12.0, 6, 47.00, 'N'),
 ('Refrigerante Guaraná', 8, 'U', 'FD', 'Fardo 6x2L', 12.0, 6, 39.00, 'N'),
 ('Água Mineral sem Gás', 8, 'U', 'FD', 'Fardo 12x500ml', 6.0, 12, 16.00, 'N'),
 ('Suco de Uva Integral', 8, 'U', 'CX', 'Caixa 6x1L', 6.0, 6, 72.00, 'N'),
 ('Chá Mate Gelado', 8, 'U', 'FD', 'Fardo 6x1,5L', 9.0, 6, 36.00, 'N'),
 ('Fermento Biológico Seco', 9, 'U', 'CX', 'Caixa 20x125g', 2.5, 20, 118.00, 'N'),
 ('Chocolate em Pó 50%', 9, 'U', 'CX', 'Caixa 12x200g', 2.4, 12, 96.00, 'N'),
 ('Leite de Coco', 9, 'U', 'CX', 'Caixa 24x200ml', 4.8, 24, 88.00, 'N'),
 ('Granulado de Chocolate', 9, 'U', 'CX', 'Caixa 10x1kg', 10.0, 10, 189.00, 'N'),
 ('Pão de Forma Tradicional', 9, 'U', 'UN', 'Pacote 500g', 0.5, 1, 7.90, 'N'),
 ('Ovos Brancos Grandes', 9, 'U', 'CX', 'Caixa 30 dúzias', 21.0, 360, 169.00, 'N');

CREATE TABLE demo_gen.marca (n int PRIMARY KEY, nome text, fator numeric);
INSERT INTO demo_gen.marca VALUES
 (0,'Serra Azul',1.00), (1,'Campo Belo',0.96), (2,'Vale do Sol',1.04), (3,'Boa Mesa',0.93),
 (4,'Santa Clara',1.08), (5,'Recanto',0.98), (6,'Três Marias',1.02), (7,'Nobre',1.12),
 (8,'Primor do Sul',0.95), (9,'Fazenda Real',1.06), (10,'Sabor da Terra',0.99), (11,'Aurora Mineira',1.03);

-- product j: base item (j-1) mod B, brand shifted by the round
CREATE TABLE demo_gen.produto AS
SELECT j, b.*, m.nome AS marca,
       round(b.preco * m.fator * (0.95 + 0.1 * demo_gen.r('preco_prod', j))::numeric, 2) AS preco_base,
       round((b.peso * (0.97 + 0.06 * demo_gen.r('peso_prod', j)))::numeric, 3) AS peso_j
  FROM generate_series(1, 300 * demo_gen.scale()) j
  JOIN demo_gen.produto_base b ON b.n = (j - 1) % (SELECT count(*) FROM demo_gen.produto_base) + 1
  JOIN demo_gen.marca m ON m.n = ((j - 1) / (SELECT count(*) FROM demo_gen.produto_base) + b.n) % 12;

INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
       codigo_unidade_medida, codigo_unidade_peso, tipo_unidade_expedicao, peso_liquido, peso_bruto,
       quantidade_embalagem, permite_carregar_producao_dia, forma_expedicao_padrao, codigo_barras, ncm, ativo)
SELECT p.j, 10000 + p.j,
       left(p.nome || ' ' || p.marca || ' ' || p.pack
            || CASE WHEN p.j > 12 * (SELECT count(*) FROM demo_gen.produto_base)
                    THEN ' (' || ((p.j - 1) / (12 * (SELECT count(*) FROM demo_gen.produto_base)) + 1) || ')' ELSE '' END, 100),
       p.linha, 500000 + p.j,
       p.unidade,
       CASE p.kind WHEN 'U' THEN NULL ELSE 'KG' END,
       CASE p.kind WHEN 'P' THEN 'P' ELSE 'U' END,
       p.peso_j, round(p.peso_j * 1.04, 3),
       -- one product per round was registered without pieces per package
       CASE WHEN p.kind = 'U' AND p.j % 97 = 41 THEN NULL ELSE p.emb END,
       CASE WHEN p.linha IN (3, 4, 5) THEN 1 ELSE 0 END, p.forma,
       '789' || lpad((4410000 + p.j)::text, 10, '0'),
       CASE p.linha WHEN 1 THEN '16010000' WHEN 2 THEN '04069000' WHEN 3 THEN '02013000' WHEN 4 THEN '02032900'
                    WHEN 5 THEN '02071400' WHEN 6 THEN '10063021' WHEN 7 THEN '20041000' WHEN 8 THEN '22021000' ELSE '19059090' END,
       CASE WHEN demo_gen.r('prod_inativo', p.j) < 0.01 THEN 0 ELSE 1 END
  FROM demo_gen.produto p;

-- a few materials blocked (some blocked and released again)
INSERT INTO zenta_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, tipo, data, motivo, usuario)
SELECT row_number() OVER (ORDER BY p.j, k), 500000 + p.j, CASE k WHEN 1 THEN 'B' ELSE 'D' END,
       demo_gen.today() - (40 - 20 * k), CASE k WHEN 1 THEN 'Recall do fornecedor - lote em análise' ELSE 'Lote liberado pela qualidade' END,
       'QUALIDADE'
  FROM demo_gen.produto p, generate_series(1, 2) k
 WHERE demo_gen.r('bloq_mat', p.j) < 0.04
   AND (k = 1 OR demo_gen.r('bloq_mat', p.j) < 0.02);

-- stock of both storehouses; about one product in twelve is out of stock
INSERT INTO zenta_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, codigo_material, quantidade, peso, peso_medio, data_atualizacao)
SELECT e, e, 500000 + p.j, q, round(q * p.peso_j, 3), p.peso_j, demo_gen.today()
  FROM demo_gen.produto p, generate_series(1, 2) e,
       LATERAL (SELECT CASE WHEN demo_gen.r('sem_estoque', p.j * 10 + e) < 0.08 THEN 0
                            ELSE demo_gen.ri('estoque', p.j * 10 + e, 5, 600) END AS q) s;

-- Price tables of each company (key = company * 10 + kind)
INSERT INTO zenta_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_tabela_preco, descricao, codigo_empresa,
       tipo_preco, variacao_unidade_vendida, tipo_qtde_negociada, codigo_indice, data_vigencia_inicial, cancelado)
SELECT e * 10 + t.k, t.numero, t.numero::text, t.descricao, e, t.tipo, t.variacao, t.negociada, 1,
       date_trunc('year', demo_gen.today()::timestamp), t.cancelado
  FROM generate_series(1, 2) e,
       (VALUES (1, 100, 'Tabela Padrão Varejo', 'CA', 0, NULL, 0),
               (2, 200, 'Tabela Atacado', 'UN', 0, NULL, 0),
               (3, 300, 'Tabela Redes e Supermercados', 'CO', 0, NULL, 0),
               (4, 400, 'Tabela Mix por Volume', 'UN', 1, 'P', 0),
               (5, 500, 'Tabela Promocional de Inverno', 'UN', 0, NULL, 0),
               (6, 600, 'Tabela Food Service por Item', 'UN', 1, 'I', 0),
               (7, 700, 'Tabela Antiga 2023', 'UN', 0, NULL, 1)) t(k, numero, descricao, tipo, variacao, negociada, cancelado);
UPDATE zenta_ven.tabela_preco SET tabela_preco_base = codigo_empresa * 10 + 1 WHERE numero_tabela = 600;

-- release history: every table released; the winter table blocked since
INSERT INTO zenta_ven.ocorrencia_tabela_preco (id_ocorrencia_tabela_preco, sequencial_tabela_preco, data, situacao, usuario, observacao)
SELECT row_number() OVER (ORDER BY t.sequencial_tabela_preco, k), t.sequencial_tabela_preco, demo_gen.today() - 200 + 100 * k,
       CASE WHEN k = 2 THEN 'B' ELSE 'L' END, 'COMERCIAL',
       CASE WHEN k = 2 THEN 'Tabela suspensa até revisão de preços' ELSE 'Tabela liberada para venda' END
  FROM zenta_ven.tabela_preco t, generate_series(1, 2) k
 WHERE k = 1 OR t.numero_tabela = 500;

-- prices: one row per product and table; 'CO' tables one per condition
INSERT INTO zenta_ven.item_preco (id_item_preco, sequencial_tabela_preco, sequencial_produto, sequencial_condicao_pagamento,
       preco, preco_minimo, preco_maximo, desconto_concedido, faixa1, faixa2, faixa3, faixa4,
       vlr_desconto_faixa, vlr_desconto_faixa2, vlr_desconto_faixa3, vlr_desconto_faixa4)
SELECT row_number() OVER (ORDER BY t.sequencial_tabela_preco, p.j, c.c), t.sequencial_tabela_preco, p.j, c.c,
       x.preco, round(x.preco * 0.92, 4), round(x.preco * 1.30, 4),
       CASE WHEN t.numero_tabela = 200 AND p.linha = 6 THEN 2 ELSE 0 END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN 10 END, CASE WHEN t.variacao_unidade_vendida = 1 THEN 30 END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN 60 END, CASE WHEN t.variacao_unidade_vendida = 1 THEN 100 END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN 0 END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN round(-x.preco * 0.02, 4) END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN round(-x.preco * 0.04, 4) END,
       CASE WHEN t.variacao_unidade_vendida = 1 THEN round(-x.preco * 0.06, 4) END
  FROM zenta_ven.tabela_preco t
  CROSS JOIN demo_gen.produto p
  CROSS JOIN LATERAL (SELECT unnest(CASE WHEN t.tipo_preco = 'CO' THEN ARRAY[1, 5, 7] ELSE ARRAY[NULL::int] END) AS c) c
  CROSS JOIN LATERAL (SELECT round(p.preco_base
                                   * CASE t.numero_tabela WHEN 200 THEN 0.94 WHEN 300 THEN 0.96 WHEN 400 THEN 1.02
                                                          WHEN 500 THEN 0.90 WHEN 600 THEN 1.05 WHEN 700 THEN 0.85 ELSE 1 END
                                   * CASE c.c WHEN 5 THEN 1.02 WHEN 7 THEN 1.05 ELSE 1 END
                                   * CASE t.codigo_empresa WHEN 2 THEN 1.03 ELSE 1 END, 2) AS preco) x;

-- increases of the 'CA' tables per payment condition; fresh beef has its own rule
INSERT INTO zenta_ven.tabela_preco_condicao (id_tabela_preco_condicao, sequencial_tabela_preco, sequencial_condicao_pagamento,
       sequencial_linha, acrescimo, tipo_regra, precisao)
SELECT row_number() OVER (ORDER BY t.sequencial_tabela_preco, a.c, a.linha NULLS FIRST), t.sequencial_tabela_preco, a.c, a.linha,
       a.acrescimo, 'P', 2
  FROM zenta_ven.tabela_preco t,
       (VALUES (1, NULL, NULL), (2, NULL, 0.8), (3, NULL, 1.5), (4, NULL, 2.0), (5, NULL, 2.5), (6, NULL, 3.5),
               (7, NULL, 5.0), (8, NULL, 3.0), (9, NULL, 4.0), (5, 3, 1.8), (7, 3, 4.0)) a(c, linha, acrescimo)
 WHERE t.tipo_preco = 'CA';

-- promotions of this week, for every agent of the company
INSERT INTO zenta_ven.promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, codigo_representante, preco_promocional, data_inicial, data_final)
SELECT row_number() OVER (ORDER BY ip.sequencial_tabela_preco, ip.sequencial_produto), ip.sequencial_tabela_preco, ip.sequencial_produto,
       NULL, round(ip.preco * 0.9, 2), demo_gen.week_start(demo_gen.today()), demo_gen.week_start(demo_gen.today()) + 13
  FROM zenta_ven.item_preco ip JOIN zenta_ven.tabela_preco t USING (sequencial_tabela_preco)
 WHERE t.numero_tabela IN (100, 200) AND demo_gen.r('promo', ip.sequencial_produto) < 0.05;

-- FIFO campaign of each company: older frozen stock
INSERT INTO zenta_ven.campanha_fifo (id_campanha_fifo, id_faixa_fifo, descricao, codigo_empresa, data_vigencia_inicial, data_vigencia_final)
VALUES (1, 1, 'Queima de Estoque - Congelados Lote Antigo', 1, demo_gen.today() - 5, demo_gen.today() + 20),
       (2, 1, 'FIFO Carnes Congeladas Sul', 2, demo_gen.today() - 3, demo_gen.today() + 10),
       (3, 2, 'Campanha de Laticínios (encerrada)', 1, demo_gen.today() - 60, demo_gen.today() - 30);
INSERT INTO zenta_ven.campanha_fifo_tabela_preco VALUES (1, 11), (2, 21), (3, 11);
INSERT INTO zenta_ven.campanha_fifo_representante
SELECT c, a.codigo FROM demo_gen.agente a, (VALUES (1), (3)) c(c) WHERE a.empresa = 1
UNION ALL SELECT 2, a.codigo FROM demo_gen.agente a WHERE a.empresa = 2;
INSERT INTO zenta_ven.item_campanha_fifo (id_campanha_fifo, sequencial_produto, preco_promocao, quantidade)
SELECT c.c, p.j, round(p.preco_base * 0.85, 2), demo_gen.ri('fifo_qt', p.j, 20, 200)
  FROM demo_gen.produto p, (VALUES (1, 7), (2, 3), (3, 2)) c(c, linha)
 WHERE p.linha IN (c.linha, 5) AND demo_gen.r('fifo', p.j * 10 + c.c) < 0.4;

-- agents' tables, regions' tables and the call-centre default
INSERT INTO zenta_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante, padrao)
SELECT t.sequencial_tabela_preco, a.codigo, CASE WHEN t.numero_tabela = 100 THEN 1 ELSE 0 END
  FROM zenta_ven.tabela_preco t JOIN demo_gen.agente a ON a.empresa = t.codigo_empresa
 WHERE t.numero_tabela IN (100, 200, 400, 500, 600);
INSERT INTO zenta_ven.tabela_preco_regiao_venda (sequencial_tabela_preco, sequencial_regiao_venda, padrao)
SELECT t.sequencial_tabela_preco, r.sequencial_regiao_venda, CASE WHEN t.numero_tabela = 100 THEN 1 ELSE 0 END
  FROM zenta_ven.tabela_preco t JOIN zenta_fin.regiao_venda r ON r.codigo_empresa = t.codigo_empresa
 WHERE t.numero_tabela IN (100, 200);
UPDATE zenta_crm.parametro_callcenter SET sequencial_tabela_preco = codigo_empresa * 10 + 1;

ANALYZE zenta_ven.item_preco, zenta_ven.produto, zenta_ven.tabela_preco, zenta_ven.tabela_preco_condicao;
