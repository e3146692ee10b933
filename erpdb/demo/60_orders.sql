-- Orders of the last thirteen months in every situation, with items, cuts,
-- load lists, invoices (outgoing invoice and NF-e), receivable titles,
-- cheques, card payment links and returns.
--
-- Situation codes, as the order lists compute them: P pending, I incomplete,
-- E shipped, X being shipped, A approved, C cancelled, F invoiced,
-- R rejected. The first 24 orders are recent and cycle through all eight.
CREATE TABLE demo_gen.pedido AS
WITH o AS (
    SELECT o,
           CASE WHEN o <= 24 THEN (o - 1) % 3
                WHEN demo_gen.r('idade', o) < 0.03 THEN 0
                WHEN demo_gen.r('idade', o) < 0.15 THEN demo_gen.ri('idade_recente', o, 1, 15)::int
                ELSE demo_gen.ri('idade_antiga', o, 16, 400)::int END AS idade,
           demo_gen.r('alvo', o) AS ra
      FROM generate_series(1, 1500 * demo_gen.scale()) o
), c AS (
    SELECT o.*,
           CASE WHEN o.o <= 24 THEN (SELECT x.i FROM demo_gen.cliente x
                                      WHERE x.empresa = 1 AND x.situacao NOT IN (4, 5) AND x.ativo = 1
                                      ORDER BY demo_gen.r('cliente_forcado', x.i) LIMIT 1 OFFSET o.o)
                ELSE 1 + floor(demo_gen.r('ped_cli', o.o) * 500 * demo_gen.scale())::int END AS cli
      FROM o
)
SELECT c.o, c.idade, demo_gen.today() - c.idade AS emissao, cl.i AS cli, cl.codigo AS codigo_cliente, cl.empresa, cl.regiao,
       cl.agente, cl.rede, cl.loja,
       CASE WHEN c.o <= 24 THEN (ARRAY['P','I','E','X','A','C','F','R'])[1 + (c.o - 1) % 8]
            WHEN c.idade = 0 THEN CASE WHEN c.ra < 0.35 THEN 'P' WHEN c.ra < 0.60 THEN 'I' WHEN c.ra < 0.75 THEN 'A'
                                       WHEN c.ra < 0.85 THEN 'C' WHEN c.ra < 0.90 THEN 'R' ELSE 'X' END
            WHEN c.idade <= 15 THEN CASE WHEN c.ra < 0.40 THEN 'F' WHEN c.ra < 0.52 THEN 'E' WHEN c.ra < 0.60 THEN 'X'
                                         WHEN c.ra < 0.72 THEN 'A' WHEN c.ra < 0.82 THEN 'P' WHEN c.ra < 0.88 THEN 'I'
                                         WHEN c.ra < 0.96 THEN 'C' ELSE 'R' END
            ELSE CASE WHEN c.ra < 0.88 THEN 'F' WHEN c.ra < 0.96 THEN 'C' ELSE 'R' END END AS alvo,
       COALESCE((SELECT ct.sequencial_tabela_preco FROM zenta_fin.cliente_tabela_preco ct
                   JOIN zenta_ven.tabela_preco t USING (sequencial_tabela_preco)
                  WHERE ct.codigo_cliente = cl.codigo AND ct.padrao = 1 AND t.cancelado = 0
                    AND (t.numero_tabela <> 500 OR c.idade > 100)
                  LIMIT 1), cl.empresa * 10 + 1) AS tabela,
       COALESCE((SELECT ec.id_especie_cobranca FROM zenta_fin.especie_cobranca_cliente ec
                  WHERE ec.codigo_cliente = cl.codigo AND ec.padrao = 1 LIMIT 1), 1) AS especie,
       (SELECT a.login FROM demo_gen.agente a WHERE a.codigo = cl.agente) AS login,
       demo_gen.ri('n_itens', c.o, 2, 9)::int AS n_itens
  FROM c JOIN demo_gen.cliente cl ON cl.i = c.cli;

ALTER TABLE demo_gen.pedido ADD PRIMARY KEY (o);
ALTER TABLE demo_gen.pedido ADD COLUMN condicao int, ADD COLUMN tipo_tabela text, ADD COLUMN categoria int;
UPDATE demo_gen.pedido p SET
    tipo_tabela = t.tipo_preco,
    -- cash on delivery is paid at once, post-dated cheques have a term
    -- (the species' rule in PKG_ESPECIE_COBRANCA)
    condicao = CASE WHEN p.especie = 4 THEN 8
                    WHEN p.especie = 3 THEN 1
                    WHEN p.especie = 5 THEN (ARRAY[5, 7])[demo_gen.ri('cond_ch', p.o, 1, 2)]
                    WHEN t.tipo_preco = 'CO' THEN (ARRAY[1, 5, 7])[demo_gen.ri('cond_co', p.o, 1, 3)]
                    ELSE (ARRAY[5, 5, 5, 5, 5, 1, 1, 2, 3, 6, 7])[demo_gen.ri('cond', p.o, 1, 11)] END,
    categoria = CASE WHEN demo_gen.r('categoria', p.o) < 0.03 THEN 3
                     WHEN demo_gen.r('categoria', p.o) < 0.05 AND p.rede IS NOT NULL THEN 5 ELSE 1 END
  FROM zenta_ven.tabela_preco t WHERE t.sequencial_tabela_preco = p.tabela;

ANALYZE demo_gen.pedido;

-- load lists: one per company, shipping day and region; open (no seal) for
-- loads still being shipped
CREATE TABLE demo_gen.romaneio AS
SELECT row_number() OVER (ORDER BY empresa, embarque, regiao, aberto) AS id, empresa, embarque, regiao, aberto
  FROM (SELECT DISTINCT p.empresa, LEAST(p.emissao + 1, demo_gen.today()) AS embarque, p.regiao, p.alvo = 'X' AS aberto
          FROM demo_gen.pedido p WHERE p.alvo IN ('E', 'X', 'F')) x;
INSERT INTO zenta_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, motorista, numero_lacre, expedido)
SELECT r.id, r.empresa, r.embarque,
       chr(65 + demo_gen.ri('placa1', r.id, 0, 25)::int) || chr(65 + demo_gen.ri('placa2', r.id, 0, 25)::int)
           || chr(65 + demo_gen.ri('placa3', r.id, 0, 25)::int) || demo_gen.ri('placa4', r.id, 0, 9)
           || chr(65 + demo_gen.ri('placa5', r.id, 0, 9)::int) || lpad(demo_gen.ri('placa6', r.id, 0, 99)::text, 2, '0'),
       demo_gen.pick(demo_gen.l('nome'), 'motorista', r.id) || ' ' || demo_gen.pick(demo_gen.l('sobrenome'), 'motorista', r.id),
       CASE WHEN NOT r.aberto THEN 'LC' || lpad((700000 + r.id)::text, 8, '0') END,
       CASE WHEN r.aberto THEN 0 ELSE 1 END
  FROM demo_gen.romaneio r;

INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
       sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca,
       sequencial_regiao_venda, sequencial_local_entrega, codigo_cliente_remessa, codigo_modalidade_frete, sequencial_romaneio,
       sequencial_motivo_cancelamento, situacao, situacao_sintegra, fechado, revalidar_pedido, distribuicao_rede, pedido_plataforma,
       mercado, origem, data_emissao, data_chegada, data_entrega, data_embarque, data_criacao, data_alteracao, data_aprovacao,
       data_faturamento, data_cancelamento, usuario_digitacao, usuario_criacao, usuario_alteracao, quantidade_prevista,
       valor_frete, cobrar_frete_venda, tipo_frete, desconto_promocional, desconto_concedido, desconto_especial, desconto_duplicata,
       percentual_faturamento, percentual_recebimento, ordem_carregamento, pedido_cliente, obs_cont, observacao, observacao_pedido,
       cartao_situacao, id_link, url_link, order_number_link)
SELECT p.o, p.o::text, p.empresa, p.codigo_cliente, p.agente, p.tabela, p.condicao, p.categoria, p.especie, p.regiao,
       CASE WHEN demo_gen.r('usa_local', p.o) < 0.4 THEN
            (SELECT min(le.sequencial_local_entrega) FROM zenta_fin.local_entrega le WHERE le.codigo_cliente = p.codigo_cliente) END,
       CASE WHEN p.categoria = 5 THEN 10000 + CASE WHEN p.cli > 1 THEN p.cli - 1 ELSE p.cli + 1 END END,
       cl.codigo_modalidade_frete,
       rom.id,
       CASE WHEN p.alvo = 'C' THEN demo_gen.ri('motivo_canc', p.o, 2, 7) END,
       CASE p.alvo WHEN 'P' THEN 'E' WHEN 'I' THEN CASE WHEN demo_gen.r('sit_i', p.o) < 0.6 THEN 'E' ELSE 'A' END
                   WHEN 'E' THEN 'A' WHEN 'X' THEN 'A' WHEN 'A' THEN 'A' ELSE p.alvo END,
       CASE WHEN demo_gen.r('sintegra', p.o) < 0.9 THEN 'H' END,
       CASE WHEN p.alvo = 'I' THEN 0 ELSE 1 END,
       0,
       CASE WHEN p.rede IS NOT NULL AND p.loja = 1 AND p.alvo IN ('P', 'A', 'I') AND demo_gen.r('distrib', p.o) < 0.5 THEN 1 ELSE 0 END,
       0, 'I', 'T', p.emissao, p.emissao,
       p.emissao + demo_gen.ri('entrega', p.o, 1, 3)::int, LEAST(p.emissao + 1, demo_gen.today()),
       p.emissao + (CASE WHEN p.idade = 0 THEN demo_gen.ri('hora_ped', p.o, 7 * 60, 9 * 60) ELSE demo_gen.ri('hora_ped', p.o, 8 * 60, 17 * 60) END) * interval '1 minute',
       CASE WHEN p.alvo IN ('C', 'R', 'F') THEN p.emissao + interval '1 day 9 hours' END,
       CASE WHEN p.alvo IN ('E', 'X', 'A', 'F') THEN p.emissao + interval '14 hours' END,
       CASE WHEN p.alvo = 'F' THEN LEAST(p.emissao + 1, demo_gen.today()) END,
       CASE WHEN p.alvo = 'C' THEN p.emissao + interval '1 day 9 hours' END,
       CASE WHEN demo_gen.r('digitado_por', p.o) < 0.05 AND p.empresa = 1 AND p.agente <> 1 THEN 'VENDEDOR1' ELSE p.login END,
       CASE WHEN demo_gen.r('digitado_por', p.o) < 0.05 AND p.empresa = 1 AND p.agente <> 1 THEN 'VENDEDOR1' ELSE p.login END,
       CASE WHEN p.alvo IN ('C', 'R') THEN 'FINANCEIRO' END,
       NULL,
       CASE WHEN cl.cobrar_frete_venda = 1 THEN 45.00 ELSE 0 END, cl.cobrar_frete_venda, 'C',
       0, 0, 0, CASE WHEN p.rede IS NOT NULL THEN 2 ELSE 0 END,
       0, 0, 0,
       CASE WHEN p.rede IS NOT NULL THEN 'OC-' || (40000 + p.o) ELSE 'S/N' END, NULL,
       CASE WHEN demo_gen.r('obs', p.o) < 0.15 THEN demo_gen.pick('{"Entregar pela manhã, até as 10h.","Receber com o gerente da loja.","Descarregar pela doca dos fundos.","Cliente pede nota com pedido de compra."}', 'obs', p.o) END,
       CASE WHEN demo_gen.r('obs_ped', p.o) < 0.10 THEN 'Confirmar o horário de entrega com o cliente.' END,
       CASE WHEN p.especie = 4 THEN CASE p.alvo WHEN 'F' THEN 'A' WHEN 'C' THEN 'C' WHEN 'I' THEN NULL ELSE 'P' END END,
       CASE WHEN p.especie = 4 AND p.alvo <> 'I' THEN md5('link' || p.o)::uuid::text END,
       CASE WHEN p.especie = 4 AND p.alvo <> 'I' THEN 'http://127.0.0.1:47801/l/' || left(md5('url' || p.o), 7) END,
       CASE WHEN p.especie = 4 AND p.alvo IN ('F', 'C') THEN md5('order' || p.o) END
  FROM demo_gen.pedido p
  JOIN zenta_fin.cliente cl ON cl.codigo_cliente = p.codigo_cliente
  LEFT JOIN demo_gen.romaneio rom ON p.alvo IN ('E', 'X', 'F') AND rom.empresa = p.empresa AND rom.regiao = p.regiao
                                 AND rom.embarque = LEAST(p.emissao + 1, demo_gen.today()) AND rom.aberto = (p.alvo = 'X');

-- items: n distinct products of the order's table
CREATE TABLE demo_gen.item AS
WITH pk AS MATERIALIZED (
    SELECT p.o, k, p.alvo, p.empresa, p.emissao, p.agente, p.tabela, p.condicao,
           CASE WHEN p.tipo_tabela = 'CO' THEN p.condicao ELSE 0 END AS cond_preco,
           1 + (demo_gen.ri('item_ini', p.o, 0, 300 * demo_gen.scale() - 1)
                + k * demo_gen.ri('item_passo', p.o, 1, 20)) % (300 * demo_gen.scale()) AS j
      FROM demo_gen.pedido p CROSS JOIN generate_series(1, 9) k
     WHERE k <= p.n_itens
)
SELECT row_number() OVER (ORDER BY pk.o, pk.k) AS id, pk.o, pk.k, pk.alvo, pk.empresa, pk.emissao, pk.tabela, pr.j, pr.kind, pr.peso_j, pr.forma,
       ip.preco AS preco_tabela,
       round(ip.preco * (1 + COALESCE(tc.acrescimo, 0) / 100), 2) AS preco,
       CASE pr.kind WHEN 'P' THEN round((demo_gen.ri('pecas', pk.o * 16 + pk.k, 1, 10) * pr.peso_j * (0.9 + 0.2 * demo_gen.r('peso_item', pk.o * 16 + pk.k)))::numeric, 3)
                    WHEN 'K' THEN demo_gen.ri('pecas', pk.o * 16 + pk.k, 1, 8)
                    ELSE demo_gen.ri('caixas', pk.o * 16 + pk.k, 1, 25) END::numeric AS qtd,
       demo_gen.r('corte', pk.o * 16 + pk.k) AS r_corte
  FROM pk
  JOIN demo_gen.produto pr ON pr.j = pk.j
  JOIN zenta_ven.item_preco ip ON ip.sequencial_tabela_preco = pk.tabela AND ip.sequencial_produto = pk.j::numeric
                              AND COALESCE(ip.sequencial_condicao_pagamento, 0) = pk.cond_preco
  LEFT JOIN zenta_ven.tabela_preco_condicao tc ON tc.sequencial_tabela_preco = pk.tabela AND tc.sequencial_condicao_pagamento = pk.condicao
                                              AND tc.sequencial_linha IS NULL
 WHERE NOT (pk.agente = 8 AND pr.linha IN (3, 4));

ANALYZE demo_gen.item, zenta_ven.pedido;

INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, sequencial_tabela_preco,
       tipo_unidade_medida, quantidade, quantidade_peso, quantidade_expedido, expedido, modo_embarque,
       valor_unitario, valor_unitario_tabela, valor_unitario_minimo, acrescimo_desconto, tipo_acrescimo_desconto,
       peso_medio_estoque, embalagem, quantidade_corte, quantidade_resgatada, data_corte, usuario_corte, justificativa_corte,
       data_descarte, usuario_descarte, validade)
SELECT i.id, i.o, i.j, i.tabela,
       CASE i.kind WHEN 'P' THEN 'P' ELSE 'U' END,
       i.qtd,
       -- weight actually shipped
       CASE WHEN x.expedido = 1 THEN
            CASE i.kind WHEN 'P' THEN round((i.qtd - x.corte) * (0.98 + 0.04 * demo_gen.r('balanca', i.id))::numeric, 3)
                        WHEN 'K' THEN round((i.qtd - x.corte) * i.peso_j * (0.95 + 0.1 * demo_gen.r('balanca', i.id))::numeric, 3)
                        ELSE round((i.qtd - x.corte) * i.peso_j, 3) END END,
       CASE WHEN x.expedido = 1 THEN CASE i.kind WHEN 'P' THEN ceil((i.qtd - x.corte) / i.peso_j) ELSE i.qtd - x.corte END END,
       x.expedido,
       i.forma,
       CASE WHEN demo_gen.r('negociado', i.id) < 0.3 THEN round(i.preco * (0.97 + 0.06 * demo_gen.r('neg_fator', i.id))::numeric, 2) ELSE i.preco END,
       i.preco, round(i.preco_tabela * 0.92, 4), 0, 'DV',
       round(i.peso_j * (0.97 + 0.06 * demo_gen.r('peso_medio', i.id))::numeric, 4),
       CASE WHEN i.kind = 'P' THEN 'L' ELSE 'C' END,
       NULLIF(x.corte, 0),
       CASE WHEN x.corte > 0 THEN CASE WHEN demo_gen.r('resgate', i.id) < 0.3 THEN x.corte ELSE 0 END END,
       CASE WHEN x.corte > 0 THEN LEAST(i.emissao + 1, demo_gen.today()) + interval '6 hours' END,
       CASE WHEN x.corte > 0 THEN 'EXPEDICAO' END,
       CASE WHEN x.corte > 0 THEN demo_gen.pick('{"Falta de estoque na separação","Produto avariado na câmara","Peso da peça acima do pedido","Lote bloqueado pela qualidade"}', 'justificativa', i.id) END,
       CASE WHEN x.corte > 0 AND demo_gen.r('resgate', i.id) >= 0.8 THEN i.emissao + 5 END,
       CASE WHEN x.corte > 0 AND demo_gen.r('resgate', i.id) >= 0.8 THEN 'VENDEDOR1' END,
       CASE WHEN i.kind <> 'U' THEN i.emissao + 30 END
  FROM demo_gen.item i
  CROSS JOIN LATERAL (
      SELECT CASE WHEN i.alvo IN ('E', 'F') OR (i.alvo = 'X' AND i.k % 2 = 1) THEN 1 ELSE 0 END AS expedido,
             CASE WHEN i.alvo IN ('E', 'F') AND i.empresa = 1 AND i.r_corte < 0.06 AND i.qtd > 1 THEN
                  CASE i.kind WHEN 'P' THEN round(i.qtd * 0.4, 3) ELSE floor(i.qtd / 2) END ELSE 0 END AS corte) x;

ANALYZE zenta_ven.item_pedido;

-- forecast quantity of mix orders
UPDATE zenta_ven.pedido pe SET quantidade_prevista = s.total
  FROM (SELECT ip.sequencial_pedido, sum(CASE WHEN ip.tipo_unidade_medida = 'P' THEN ceil(ip.quantidade / pr.peso_liquido) ELSE ip.quantidade END) AS total
          FROM zenta_ven.item_pedido ip JOIN zenta_ven.produto pr USING (sequencial_produto) GROUP BY ip.sequencial_pedido) s
 WHERE s.sequencial_pedido = pe.sequencial_pedido
   AND pe.sequencial_tabela_preco IN (SELECT sequencial_tabela_preco FROM zenta_ven.tabela_preco WHERE tipo_qtde_negociada = 'P');

-- distribution over the stores of the network (three stores) for orders
-- marked to be distributed
INSERT INTO zenta_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,
       codigo_cliente_1, codigo_cliente_2, codigo_cliente_3, quantidade_1, quantidade_2, quantidade_3)
SELECT nextval('zenta_ven.sq_pedido_distribuicao_rede'), x.*
  FROM (SELECT ip.sequencial_item_pedido, pe.codigo_cliente, pe.codigo_cliente + 1, pe.codigo_cliente + 2,
               round(ip.quantidade * 0.5, 3), round(ip.quantidade * 0.3, 3), ip.quantidade - round(ip.quantidade * 0.5, 3) - round(ip.quantidade * 0.3, 3)
          FROM zenta_ven.pedido pe JOIN zenta_ven.item_pedido ip USING (sequencial_pedido)
         WHERE pe.distribuicao_rede = 1
         ORDER BY ip.sequencial_item_pedido) x;

-- value of each order's items (shipped quantities where shipped)
CREATE TABLE demo_gen.valor_pedido AS
SELECT ip.sequencial_pedido, round(sum(
           CASE WHEN ip.expedido = 1 THEN
                CASE WHEN ip.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'
                          THEN ip.quantidade_peso
                     WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade_expedido
                     ELSE ip.quantidade_peso END
                ELSE CASE WHEN ip.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'
                          THEN ip.quantidade * ip.peso_medio_estoque
                          ELSE ip.quantidade END END * ip.valor_unitario), 2) AS valor,
       round(sum(COALESCE(ip.quantidade_peso, ip.quantidade * pr.peso_liquido)), 3) AS peso
  FROM zenta_ven.item_pedido ip JOIN zenta_ven.produto pr USING (sequencial_produto)
 GROUP BY ip.sequencial_pedido;
ALTER TABLE demo_gen.valor_pedido ADD PRIMARY KEY (sequencial_pedido);

-- outgoing invoices of invoiced orders, numbered per company
INSERT INTO zenta_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, especie, sequencial_pedido, codigo_cliente,
       data_emissao, data_saida, valor_total, peso_bruto, situacao)
SELECT pe.sequencial_pedido, pe.codigo_empresa,
       CASE pe.codigo_empresa WHEN 1 THEN 48000 ELSE 9000 END
           + row_number() OVER (PARTITION BY pe.codigo_empresa ORDER BY pe.data_faturamento, pe.sequencial_pedido),
       '1', 'NF-e', pe.sequencial_pedido, pe.codigo_cliente, pe.data_faturamento, pe.data_embarque,
       v.valor + COALESCE(pe.valor_frete, 0), round(v.peso * 1.03, 3), 'N'
  FROM zenta_ven.pedido pe JOIN demo_gen.valor_pedido v USING (sequencial_pedido)
 WHERE pe.situacao = 'F';

-- their NF-e: authorised, a few only generated, one in a hundred denied
INSERT INTO zenta_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, id_modelo_documento, codigo_empresa, numero, serie,
       chave_acesso, protocolo, data_emissao, situacao)
SELECT ns.sequencial_nota_saida, ns.sequencial_nota_saida, 1, ns.codigo_empresa, ns.nota_saida, ns.serie,
       CASE ns.codigo_empresa WHEN 1 THEN '35' ELSE '41' END || to_char(ns.data_emissao, 'YYMM') || em.cnpj || '55'
           || lpad(ns.serie, 3, '0') || lpad(ns.nota_saida::text, 9, '0') || '1'
           || lpad(demo_gen.ri('cnf', ns.sequencial_nota_saida, 0, 99999999)::text, 8, '0')
           || demo_gen.ri('dv_nfe', ns.sequencial_nota_saida, 0, 9),
       CASE WHEN s.sit = 'I' THEN (CASE ns.codigo_empresa WHEN 1 THEN '135' ELSE '141' END)
                                  || lpad(demo_gen.ri('protocolo', ns.sequencial_nota_saida, 0, 999999999999)::text, 12, '0') END,
       ns.data_emissao, s.sit
  FROM zenta_mat.nota_saida ns
  JOIN zenta_fis.empresa em ON em.codigo_empresa = ns.codigo_empresa
  CROSS JOIN LATERAL (SELECT CASE WHEN demo_gen.r('sit_nfe', ns.sequencial_nota_saida) < 0.96 THEN 'I'
                                  WHEN demo_gen.r('sit_nfe', ns.sequencial_nota_saida) < 0.99 THEN 'G' ELSE 'R' END AS sit) s;

-- receivable titles, one per instalment (cheques for orders paid by cheque)
INSERT INTO zenta_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, id_especie_cobranca,
       data_emissao, data_vencimento, data_vencimento_prorrogada, valor, valor_recebido, valor_juros, data_baixa, tipo_baixa,
       descricao_baixa, situacao)
SELECT row_number() OVER (ORDER BY ns.sequencial_nota_saida, pc.numero_parcela), ns.codigo_empresa, ns.codigo_cliente,
       ns.nota_saida || '/' || pc.numero_parcela, pe.id_especie_cobranca, ns.data_emissao, v.venc,
       CASE WHEN demo_gen.r('prorroga', ns.sequencial_nota_saida * 10 + pc.numero_parcela) < 0.05 THEN v.venc + 7 END,
       round(ns.valor_total * pc.percentual / 100, 2),
       CASE WHEN v.pago THEN round(ns.valor_total * pc.percentual / 100, 2) + v.juros END,
       CASE WHEN v.pago THEN v.juros END,
       CASE WHEN v.pago THEN v.baixa END,
       CASE WHEN v.pago THEN 'LN' END, CASE WHEN v.pago THEN 'Liquidação Normal' END,
       CASE WHEN v.pago THEN 'L' ELSE 'A' END
  FROM zenta_mat.nota_saida ns
  JOIN zenta_ven.pedido pe ON pe.sequencial_pedido = ns.sequencial_pedido
  JOIN zenta_ven.parcela_condicao pc ON pc.sequencial_condicao_pagamento = pe.sequencial_condicao_pagamento
  CROSS JOIN LATERAL (
      SELECT ns.data_emissao + pc.dias AS venc,
             ns.data_emissao + pc.dias + demo_gen.ri('atraso', ns.sequencial_nota_saida * 10 + pc.numero_parcela, -2, 12)::int AS baixa,
             (ns.data_emissao + pc.dias < demo_gen.today() - 2
              AND demo_gen.r('pago', ns.sequencial_nota_saida * 10 + pc.numero_parcela) < 0.93) AS pago,
             CASE WHEN demo_gen.ri('atraso', ns.sequencial_nota_saida * 10 + pc.numero_parcela, -2, 12) > 3
                  THEN round(ns.valor_total * pc.percentual / 100 * 0.002 * demo_gen.ri('atraso', ns.sequencial_nota_saida * 10 + pc.numero_parcela, -2, 12), 2)
                  ELSE 0 END AS juros) v
 WHERE pe.id_especie_cobranca <> 5;
UPDATE zenta_fin.titulo_receber SET data_baixa = LEAST(data_baixa, demo_gen.today()) WHERE data_baixa IS NOT NULL;
INSERT INTO zenta_fin.relacionamento_titulo_receber (id_relacionamento_titulo, sequencial_titulo_receber, sequencial_pedido, sequencial_nota_saida)
SELECT t.sequencial_titulo_receber, t.sequencial_titulo_receber, ns.sequencial_pedido, ns.sequencial_nota_saida
  FROM zenta_fin.titulo_receber t
  JOIN zenta_mat.nota_saida ns ON ns.codigo_empresa = t.codigo_empresa AND ns.nota_saida::text = split_part(t.numero_titulo, '/', 1);

INSERT INTO zenta_fin.cheque_pre (id_cheque_pre, codigo_empresa, codigo_cliente, numero_cheque, banco, data_emissao, data_vencimento,
       valor, data_baixa, valor_recebido, data_devolucao, motivo_devolucao)
SELECT row_number() OVER (ORDER BY ns.sequencial_nota_saida, pc.numero_parcela), ns.codigo_empresa, ns.codigo_cliente,
       lpad(demo_gen.ri('cheque', ns.sequencial_nota_saida * 10 + pc.numero_parcela, 100000, 999999)::text, 6, '0'),
       demo_gen.pick('{001,237,341,104,033,756}', 'banco', ns.sequencial_nota_saida),
       ns.data_emissao, ns.data_emissao + pc.dias, round(ns.valor_total * pc.percentual / 100, 2),
       CASE WHEN ns.data_emissao + pc.dias < demo_gen.today() AND NOT d.devolvido THEN ns.data_emissao + pc.dias + 1 END,
       CASE WHEN ns.data_emissao + pc.dias < demo_gen.today() AND NOT d.devolvido THEN round(ns.valor_total * pc.percentual / 100, 2) END,
       CASE WHEN d.devolvido THEN ns.data_emissao + pc.dias + 2 END,
       CASE WHEN d.devolvido THEN 'Alínea 11 - Cheque sem fundos (1ª apresentação)' END
  FROM zenta_mat.nota_saida ns
  JOIN zenta_ven.pedido pe ON pe.sequencial_pedido = ns.sequencial_pedido
  JOIN zenta_ven.parcela_condicao pc ON pc.sequencial_condicao_pagamento = pe.sequencial_condicao_pagamento
  CROSS JOIN LATERAL (SELECT ns.data_emissao + pc.dias < demo_gen.today() - 2
                             AND demo_gen.r('devolvido', ns.sequencial_nota_saida * 10 + pc.numero_parcela) < 0.06 AS devolvido) d
 WHERE pe.id_especie_cobranca = 5;

-- card payment links: link created, then paid (invoiced orders) or cancelled
INSERT INTO zenta_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento,
       vigencia_autorizacao, valor, status, motivo, link_preautorizacao)
SELECT nextval('zenta_ven.sq_historico_transacao_cartao'), x.*
  FROM (SELECT pe.sequencial_pedido, h.operacao, pe.data_criacao + h.atraso, pe.data_criacao + h.atraso,
               CASE WHEN h.operacao = 'A' THEN pe.data_criacao + interval '360 hours' END,
               round(v.valor * 1.10, 2), h.status, h.motivo, CASE WHEN h.operacao = 'A' THEN pe.url_link END
          FROM zenta_ven.pedido pe
          JOIN demo_gen.valor_pedido v USING (sequencial_pedido)
          CROSS JOIN LATERAL (
              SELECT 'A' AS operacao, interval '1 minute' AS atraso, 1 AS status, NULL AS motivo
              UNION ALL SELECT 'P', interval '3 hours', 2, '00' WHERE pe.cartao_situacao = 'A'
              UNION ALL SELECT 'C', interval '1 day 9 hours', 5, NULL WHERE pe.cartao_situacao = 'C') h
         WHERE pe.cartao_situacao IS NOT NULL
         ORDER BY pe.sequencial_pedido, h.atraso) x;

-- returns: one in forty invoiced orders had goods sent back
INSERT INTO zenta_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, data, operacao, codigo_cliente, sequencial_pedido,
       sequencial_nota_saida, id_motivo_devolucao, observacao, usuario)
SELECT row_number() OVER (ORDER BY ns.sequencial_nota_saida), ns.data_saida + 1,
       CASE WHEN demo_gen.r('reentrega', ns.sequencial_nota_saida) < 0.3 THEN 'R' ELSE 'D' END,
       ns.codigo_cliente, CASE WHEN demo_gen.r('bo_sem_pedido', ns.sequencial_nota_saida) < 0.2 THEN NULL ELSE ns.sequencial_pedido END,
       ns.sequencial_nota_saida, demo_gen.ri('motivo_dev', ns.sequencial_nota_saida, 1, 6),
       'Registrado pelo motorista na entrega.', 'LOGISTICA'
  FROM zenta_mat.nota_saida ns
 WHERE demo_gen.r('devolucao', ns.sequencial_nota_saida) < 0.025 AND ns.data_saida < demo_gen.today();
INSERT INTO zenta_ven.item_boletim_ocorrencia_dev (id_item_boletim_ocorrencia_dev, id_boletim_ocorrencia_dev, sequencial_item_pedido,
       sequencial_produto, quantidade, peso)
SELECT row_number() OVER (ORDER BY x.id_boletim_ocorrencia_dev, x.sequencial_item_pedido),
       x.id_boletim_ocorrencia_dev, x.sequencial_item_pedido, x.sequencial_produto, x.quantidade_expedido, x.quantidade_peso
  FROM (SELECT b.id_boletim_ocorrencia_dev, ip.sequencial_item_pedido, ip.sequencial_produto, ip.quantidade_expedido, ip.quantidade_peso,
               row_number() OVER (PARTITION BY b.id_boletim_ocorrencia_dev ORDER BY ip.sequencial_item_pedido) AS n
          FROM zenta_ven.boletim_ocorrencia_dev b
          JOIN zenta_mat.nota_saida ns ON ns.sequencial_nota_saida = b.sequencial_nota_saida
          JOIN zenta_ven.item_pedido ip ON ip.sequencial_pedido = ns.sequencial_pedido) x
 WHERE x.n % 3 = 1;
UPDATE zenta_ven.pedido pe SET reentrega = 1
  FROM zenta_ven.boletim_ocorrencia_dev b WHERE b.sequencial_pedido = pe.sequencial_pedido AND b.operacao = 'R';
INSERT INTO zenta_ven.controle_pedido_entregas (id_controle_pedido_entregas, sequencial_pedido, id_boletim_ocorrencia_dev,
       sequencial_romaneio, observacao, usuario, data)
SELECT b.id_boletim_ocorrencia_dev, b.sequencial_pedido, b.id_boletim_ocorrencia_dev, pe.sequencial_romaneio,
       'Nova tentativa de entrega agendada', 'LOGISTICA', b.data + 1
  FROM zenta_ven.boletim_ocorrencia_dev b JOIN zenta_ven.pedido pe ON pe.sequencial_pedido = b.sequencial_pedido
 WHERE b.operacao = 'R';
INSERT INTO zenta_ven.boletim_pedido_refaturado (sequencial_pedido, id_boletim_ocorrencia_dev, data)
SELECT b.sequencial_pedido, b.id_boletim_ocorrencia_dev, b.data + 2
  FROM zenta_ven.boletim_ocorrencia_dev b WHERE b.operacao = 'D' AND b.sequencial_pedido IS NOT NULL
   AND demo_gen.r('refaturado', b.id_boletim_ocorrencia_dev) < 0.3;

-- a transfer between the companies whose sales order may not be changed
INSERT INTO zenta_pcp.ordem_transferencia (id_ordem_transferencia, codigo_empresa_origem, codigo_empresa_destino, transf_sequencial_pedido, data)
SELECT row_number() OVER (ORDER BY pe.sequencial_pedido), 1, 2, pe.sequencial_pedido, pe.data_emissao
  FROM zenta_ven.pedido pe WHERE pe.codigo_empresa = 2 AND pe.situacao = 'A' AND demo_gen.r('transferencia', pe.sequencial_pedido) < 0.1;
